#pragma once
// The extension packages that the game data declares. A package holds files
// (libraries and script files), a file its functions and constants. Every
// text is an owned memory-manager copy; a null text reads as none.

#include <cstdint>

class CExtensionConstant {
public:
    virtual ~CExtensionConstant();
    const char* GetName() const { return m_name; }
    const char* GetValue() const { return m_value; }

private:
    char* m_name = nullptr;
    char* m_value = nullptr;
};

class CExtensionFunction {
public:
    static constexpr int kMaxArgTypes = 16;
    static constexpr int32_t kString = 1, kReal = 2;

    CExtensionFunction();
    virtual ~CExtensionFunction();

    const char* GetName() const { return m_name; }
    void SetName(const char* name);
    const char* GetExternalName() const { return m_externalName; }
    void SetExternalName(const char* name);
    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    int32_t GetArgCount() const { return m_argCount; }
    void SetArgCount(int32_t count) { m_argCount = count; }
    // Types past the 16th are not kept: a real is reported for them.
    int32_t GetArgType(int i) const { return i >= 0 && i < kMaxArgTypes ? m_argTypes[i] : kReal; }
    void SetArgType(int i, int32_t type);
    int32_t GetReturnType() const { return m_returnType; }
    void SetReturnType(int32_t type) { m_returnType = type; }

private:
    char* m_name = nullptr;
    char* m_externalName = nullptr;
    int32_t m_kind = 0;
    int32_t m_id = -1;
    int32_t m_argCount = 0;
    int32_t m_argTypes[kMaxArgTypes];
    int32_t m_returnType = kReal;
};

class CExtensionFile {
public:
    static constexpr int32_t kLibrary = 1, kScriptFile = 2;

    virtual ~CExtensionFile();

    const char* GetFileName() const { return m_fileName; }
    void SetFileName(const char* name);
    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    const char* GetInitFunction() const { return m_initFunction; }
    void SetInitFunction(const char* name);
    const char* GetFinalFunction() const { return m_finalFunction; }
    void SetFinalFunction(const char* name);

    // Deletes the items from index n on, or appends new default ones up to
    // n; n below 0 counts as 0.
    void SetFunctionCount(int32_t n);
    int32_t GetFunctionCount() const { return m_functionCount; }
    CExtensionFunction* GetFunction(int32_t index) const;
    void SetConstantCount(int32_t n);
    int32_t GetConstantCount() const { return m_constantCount; }
    CExtensionConstant* GetConstant(int32_t index) const;
    // The first function whose name equals the text byte for byte.
    CExtensionFunction* FindFunction(const char* name) const;

private:
    char* m_fileName = nullptr;
    int32_t m_kind = 0;
    char* m_initFunction = nullptr;
    char* m_finalFunction = nullptr;
    int32_t m_functionCapacity = 0;
    CExtensionFunction** m_functions = nullptr;
    int32_t m_functionCount = 0;
    int32_t m_constantCapacity = 0;
    CExtensionConstant** m_constants = nullptr;
    int32_t m_constantCount = 0;
};

class CExtensionPackage {
public:
    CExtensionPackage();
    virtual ~CExtensionPackage();

    // No texts, a folder "temp<n>" (n a draw below 999 of the engine's
    // generator), no files.
    void Clear();
    const char* GetName() const { return m_name; }
    void SetName(const char* name);
    const char* GetFolder() const { return m_folder; }
    void SetFolder(const char* folder);
    const char* GetClassName() const { return m_className; }
    void SetClassName(const char* name);

    void SetFileCount(int32_t n);
    int32_t GetFileCount() const { return m_fileCount; }
    CExtensionFile* GetFile(int32_t index) const;
    // The first match over the files in order.
    CExtensionFunction* FindFunction(const char* name) const;

private:
    char* m_name = nullptr;
    char* m_folder = nullptr;
    char* m_className = nullptr;
    int32_t m_fileCapacity = 0;
    CExtensionFile** m_files = nullptr;
    int32_t m_fileCount = 0;
};
