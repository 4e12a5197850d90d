// Steam cloud files, sharing a cloud file, and publishing a workshop file
// through the older remote-storage route. Sharing and publishing report to
// the console alone.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Steam/Steam_Binding.h"
#include "Steam/Steam_Handlers.h"
#include "Steam/Steam_Ops.h"
#include "Steam/Steam_Records.h"

using namespace steamslot;

namespace {

// Gives scripts the client's cloud files and runs a workshop publish as a chain of answers.
// Steam_PublishWorkshopFile checks its input, keeps the texts in the variables below and shares
// one or two files; PublishShareStep counts the answers and sends the publish call after the last
// one if none failed. s_publishInProgress admits one publish at a time, from the first share until
// the publish is answered or fails. Steam_RemoteStorage_Init must run first, since it makes the
// s_publishResult that receives the final answer.
void* Storage() { return Steam_Interface(kSteamRemoteStorage); }

bool s_publishInProgress = false;
// Stays set once any share of the current publish has failed; the next publish resets it.
bool s_shareFailed = false;
int s_sharesOutstanding = 0;
// Copies, because the publish call goes out after the script's call has returned and its strings
// may be gone.
std::string s_publishFile, s_publishPreview, s_publishTitle, s_publishDescription;
// One receiver is enough for all publishes, since s_publishInProgress keeps them from overlapping.
std::unique_ptr<SteamCallResult> s_publishResult;

bool Exists(const char* name) { return SteamCall<bool>(Storage(), kStorageFileExists, name); }

double Write(const char* name, const void* bytes, int32_t size) {
    // The result is ignored, as the file may not exist in the cloud yet.
    SteamCall<bool>(Storage(), kStorageFileForget, name);
    if (!SteamCall<bool>(Storage(), kStorageFileWrite, name, bytes, size)) return 0;
    // All bits set means every platform. The file is already written here, so the outcome does not
    // change the return value.
    SteamCall<bool>(Storage(), kStorageSetSyncPlatforms, name, uint32_t(0xffffffffu));
    return 1;
}

void PublishShareStep(const steamrec::FileShared& r, bool ioFailure) {
    if (ioFailure) {
        g_DebugConsole.Output("File share failed: IO Failure\n");
        s_shareFailed = true;
    } else if (r.result != steamrec::kResultOk) {
        g_DebugConsole.Output("File share failed with error: %d\n", r.result);
        s_shareFailed = true;
    } else {
        g_DebugConsole.Output("File share success\n");
    }
    // A failure is acted on only after the last share has ended. If the first of two shares fails,
    // the count goes from 2 to 1 and the function returns; when the second succeeds the count is
    // 0, but s_shareFailed still stops the publish.
    if (--s_sharesOutstanding > 0) return;
    if (s_shareFailed) {
        s_publishInProgress = false;
        return;
    }
    SteamApiCall call = SteamCall<SteamApiCall>(
        Storage(), kStoragePublishWorkshopFile, s_publishFile.c_str(), s_publishPreview.c_str(), Steam_AppId(),
        s_publishTitle.c_str(), s_publishDescription.c_str(), int32_t(0),
        static_cast<const SteamTextList*>(nullptr), int32_t(0));
    s_publishResult->Set(call);
    // A call handle of 0 brings no answer, so the flag is cleared here; otherwise no later publish
    // could start.
    if (call == 0) s_publishInProgress = false;
}

void ShareReport(const steamrec::FileShared& r, bool ioFailure) {
    if (ioFailure) g_DebugConsole.Output("File share failed : IO Failure\n");
    else if (r.result != steamrec::kResultOk) g_DebugConsole.Output("File share failed with error: %d\n", r.result);
    else g_DebugConsole.Output("File share success\n");
}

// Serves both a single share, which is only logged, and a share that is a step of a publish;
// publishStep_ tells which.
class CFileShareResultHandler : public SteamRequest {
public:
    explicit CFileShareResultHandler(bool publishStep)
        : SteamRequest(steamrec::kFileShared, sizeof(steamrec::FileShared)), publishStep_(publishStep) {}

private:
    void Answer(const void* record, bool ioFailure) override {
        const auto& r = *static_cast<const steamrec::FileShared*>(record);
        if (publishStep_) PublishShareStep(r, ioFailure);
        else ShareReport(r, ioFailure);
    }
    bool publishStep_;
};

void Share(const char* name, bool publishStep) {
    const SteamApiCall call = SteamCall<SteamApiCall>(Storage(), kStorageFileShare, name);
    // A share the client refused never answers: for a publish it counts as
    // failed at once, so that the publish ends and a later one may start.
    if (call == 0 && publishStep) {
        steamrec::FileShared refused{};
        // Any code other than kResultOk will do here: it leads PublishShareStep into its failure
        // branch, so a refusal is counted like an answered share.
        refused.result = 0;
        PublishShareStep(refused, false);
        return;
    }
    (new CFileShareResultHandler(publishStep))->Send(call);
}

}  // namespace

void Steam_RemoteStorage_Init() {
    s_publishInProgress = false;
    s_publishResult = std::make_unique<SteamCallResult>(
        steamrec::kFilePublished, int32_t(sizeof(steamrec::FilePublished)), [](const void* record, bool ioFailure) {
            const auto& r = *static_cast<const steamrec::FilePublished*>(record);
            if (ioFailure || r.result != steamrec::kResultOk)
                g_DebugConsole.Output("Error publishing to workshop - error code %d\n", r.result);
            else
                g_DebugConsole.Output("workshop publish success\n");
            // Cleared after success and failure alike, which lets the next publish begin.
            s_publishInProgress = false;
        });
}

void Steam_RemoteStorage_Shutdown() {
    s_publishResult.reset();
    s_publishFile.clear();
    s_publishPreview.clear();
    s_publishTitle.clear();
    s_publishDescription.clear();
    s_publishInProgress = false;
    s_sharesOutstanding = 0;
}

double Steam_CloudEnabled(bool forApp) {
    return SteamCall<bool>(Storage(), forApp ? kStorageCloudForApp : kStorageCloudForAccount) ? 1 : 0;
}

double Steam_Quota(bool total) {
    uint64_t totalBytes = 0, available = 0;
    // -1 marks a failed query, which keeps it apart from a true 0 for no space left.
    if (!SteamCall<bool>(Storage(), kStorageGetQuota, &totalBytes, &available)) return -1;
    return double(total ? totalBytes : available);
}

double Steam_FileWrite(const char* name, const char* text, int32_t size) {
    // Never past the text: a larger size writes the text's bytes.
    const int32_t length = int32_t(std::strlen(text ? text : ""));
    // The size is brought into the range 0 to length: for "abc", 10 writes 3 bytes and -1 writes
    // none.
    if (size < 0) size = 0;
    if (size > length) size = length;
    return Write(name ? name : "", text ? text : "", size);
}

double Steam_FileWriteFile(const char* name, const char* localFile) {
    std::string path = Steam_LocalFilePath(localFile);
    if (path.empty()) {
        g_DebugConsole.Output("Failed to find local file %s\n", localFile ? localFile : "");
        return 0;
    }
    FILE* file = LoadSave_OpenFile(path, "rb");
    if (!file) {
        g_DebugConsole.Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return 0;
    }
    std::vector<char> bytes;
    long size = 0;
    // The read happens only if the size is known, positive and below 0x7fffffff, so that it fits
    // the 32-bit size Write takes. An empty file skips the read and is written with zero bytes.
    if (std::fseek(file, 0, SEEK_END) == 0 && (size = std::ftell(file)) > 0 && size < 0x7fffffff &&
        std::fseek(file, 0, SEEK_SET) == 0) {
        bytes.resize(size_t(size));
        // Shrinks the buffer to what was really read, so a short read does not add zero bytes to
        // the cloud file.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    std::fclose(file);
    return Write(name ? name : "", bytes.data(), int32_t(bytes.size()));
}

std::string Steam_FileRead(const char* name) {
    if (!name || !Exists(name)) {
        g_DebugConsole.Output("File read failed: file does not exist\n");
        return "";
    }
    const int32_t size = SteamCall<int32_t>(Storage(), kStorageFileSize, name);
    if (size <= 0) return "";
    // The extra zero byte ends the text, because the result is built from a plain character
    // pointer.
    std::vector<char> bytes(size_t(size) + 1, 0);
    // A read of fewer bytes than the reported size counts as a failure, and no partial text is
    // returned.
    if (SteamCall<int32_t>(Storage(), kStorageFileRead, name, static_cast<void*>(bytes.data()), size) != size)
        return "";
    // The text ends at the first zero byte, so content "ab", zero, "cd" comes back as "ab".
    return std::string(bytes.data());
}

double Steam_FileDelete(const char* name) {
    return SteamCall<bool>(Storage(), kStorageFileDelete, name ? name : "") ? 1 : 0;
}
double Steam_FileExists(const char* name) { return Exists(name ? name : "") ? 1 : 0; }
double Steam_FileSize(const char* name) { return SteamCall<int32_t>(Storage(), kStorageFileSize, name ? name : ""); }
double Steam_FilePersisted(const char* name) {
    return SteamCall<bool>(Storage(), kStorageFilePersisted, name ? name : "") ? 1 : 0;
}

double Steam_FileShare(const char* name) {
    if (!Steam_LoggedOn()) {
        g_DebugConsole.Output("File share failed: must be logged on\n");
        return 0;
    }
    if (!name || !Exists(name)) {
        g_DebugConsole.Output("File share failed: \"%s\" does not exist, must write first\n", name ? name : "");
        return 0;
    }
    g_DebugConsole.Output("Uploading %s to cloud...\n", name);
    Share(name, false);
    return 1;
}

double Steam_PublishWorkshopFile(const char* file, const char* preview, const char* title, const char* description) {
    file = file ? file : "";
    preview = preview ? preview : "";
    if (s_publishInProgress) {
        g_DebugConsole.Output("Workshop publish already in progress...\n");
        return 0;
    }
    for (const char* name : {file, preview}) {
        // The comparison is of pointers: the main file is checked even when its name is empty, the
        // preview only when one was named.
        if ((name == file || name[0]) && !Exists(name)) {
            g_DebugConsole.Output("Write file \"%s\" to remote storage first\n", name);
            return 0;
        }
    }
    if (!Steam_LoggedOn()) {
        g_DebugConsole.Output("Workshop publish error - user must be logged on\n");
        return 0;
    }
    g_DebugConsole.Output("workshop publish - uploading to cloud...\n");
    // The whole state is set before the first Share, because a refused share runs PublishShareStep
    // inside that call and may already clear the flag.
    s_publishInProgress = true;
    s_shareFailed = false;
    s_publishFile = file;
    s_publishPreview = preview;
    s_publishTitle = title ? title : "";
    s_publishDescription = description ? description : "";
    // Holds the full count from the start. If the first of two shares is refused at once, the
    // count drops to 1 and the publish stays open until the preview's share ends.
    s_sharesOutstanding = preview[0] ? 2 : 1;
    Share(file, true);
    if (preview[0]) Share(preview, true);
    return 1;
}
