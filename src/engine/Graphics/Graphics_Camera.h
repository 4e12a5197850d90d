#pragma once
// Cameras of the version-2 data mode: each view of a room draws through one.
// A camera holds its view and projection matrices with their derived
// matrices, a 2D view rectangle with follow settings and three optional
// scripts. The manager owns every camera, hands out ids in increasing order
// (so its array stays sorted by id), knows the active camera, and writes and
// reads the cameras in saved games. Legacy game data makes no cameras.

#include <cstdint>

class CInstance;
class IBuffer;
struct RoomView;

class CCamera {
public:
    int id = -1;
    float projection[16], view[16], viewProjection[16];
    float inverseProjection[16], inverseView[16], inverseViewProjection[16];
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    float speedX = 0, speedY = 0;  // largest move per update; negative: no limit
    float borderX = 0, borderY = 0;
    float angle = 0;               // degrees
    int target = -1;               // object index, or instance id above 99999
    int beginScript = -1, endScript = -1, updateScript = -1;
    bool is2D = true;
    bool viewChanged = false;      // set by the view setters, never cleared

    CCamera();
    int GetID() const { return id; }
    bool Is2D() const { return is2D; }
    void SetViewMatrix(const float* m);
    void SetProjectionMatrix(const float* m);
    void GetViewProjection(float* out) const;
    void GetInverseViewProjection(float* out) const;
    // The view setters of the camera built-ins (they mark the view changed).
    void SetViewPos(float x, float y);
    void SetViewSize(float w, float h);
    void SetViewAngle(float degrees);
    void BuildOrthographic(float cx, float cy);
    void BuildPerspective(float cx, float cy);
    // Makes the matrices the device's view and projection.
    void Apply();
    void FollowTarget();
    void RunBeginScript();
    void RunEndScript();
    void WriteToBuffer(IBuffer* buffer) const;
    // False when the buffer ends inside the record.
    bool ReadFromBuffer(IBuffer* buffer);

private:
    void Recompute();
    void RunScript(int script);
};

class CCameraManager {
public:
    int nextId = 0;
    CCamera* active = nullptr;
    CInstance* scriptInstance = nullptr;
    CCamera** cameras = nullptr;
    int capacity = 0, count = 0;
    int lastFound = 0;

    CCamera* AddCamera();
    CCamera* AddCameraForView(const RoomView& view);
    CCamera* CloneCamera(int id);
    int FindIndex(int id);
    CCamera* GetCamera(int id);
    CCamera* GetActiveCamera() const { return active; }
    void SetActiveCamera(int id);
    int DestroyCamera(int id);
    void Clear();
    void EnsureDummyInstance();
    void DeleteDummyInstance();
    void WriteToBuffer(IBuffer* buffer) const;
    // Replaces every camera with the block's. A block that is cut short or
    // names its cameras out of order is refused and changes nothing.
    bool ReadFromBuffer(IBuffer* buffer);
    void Destroy();

private:
    void Append(CCamera* camera);
};

extern CCameraManager g_CameraManager;
// camera_get_default / camera_set_default.
extern int g_DefaultCamera;

// The instance a view or camera follows: an instance id above 99999, else
// the first live instance of that object; null for none.
CInstance* Camera_FindTarget(int target);
// One axis of following: the view start that keeps `target` within `border`
// of the view's edges, clamped to the room when there is one (the far edge
// wins), moving at most `speed` (negative: no limit).
float Camera_FollowAxis(float pos, float target, float size, float border, float speed, float roomSize, bool hasRoom);
