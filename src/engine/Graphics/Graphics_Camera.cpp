/*
 * Turns a camera's view rectangle into the view and projection matrices the device draws with, and
 * keeps the list of cameras. FollowTarget settles the rectangle and calls a builder, the builder
 * goes through the two matrix setters, each setter refreshes the derived matrices, and Apply hands
 * the result to the graphics layer. Vectors are rows here, so a room point goes through the view
 * first and the projection second. The manager owns its cameras through an array sorted by id, and
 * lookup and loading rely on that order. Camera scripts run only while the manager holds the
 * instance made by EnsureDummyInstance.
 */
#include "Graphics/Graphics_Camera.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Buffer/IBuffer.h"
#include "Code/ScriptValue.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Husk.h"
#include "Object/Instance_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Platform/LittleEndian.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Main.h"
#include "Script/Script_Main.h"

CCameraManager g_CameraManager;
int g_DefaultCamera = -1;

namespace {

// A copy inverted in place; a matrix that cannot be inverted stays a copy.
void InverseOf(const float* m, float* out) {
    std::memcpy(out, m, 16 * sizeof(float));
    Matrix_Invert(out);
}

bool IsZero(const float* m, std::initializer_list<int> indices) {
    for (int i : indices)
        if (m[i] != 0.0f) return false;
    return true;
}

// ---- the saved-game record: little-endian words ----

void PutWord(uint8_t*& p, uint32_t v) {
    LittleEndian_Write32(p, v);
    p += 4;
}
void PutInt(uint8_t*& p, int32_t v) { PutWord(p, static_cast<uint32_t>(v)); }
void PutFloat(uint8_t*& p, float f) {
    uint32_t u;
    // The float's bit pattern is copied rather than its value converted, so GetFloat gives back
    // exactly what was stored.
    std::memcpy(&u, &f, 4);
    PutWord(p, u);
}
uint32_t GetWord(const uint8_t*& p) {
    uint32_t v = LittleEndian_Read32(p);
    p += 4;
    return v;
}
int32_t GetInt(const uint8_t*& p) { return static_cast<int32_t>(GetWord(p)); }
float GetFloat(const uint8_t*& p) {
    uint32_t u = GetWord(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// id, six matrices, nine reals, four script and target words, two flags.
constexpr int kRecordBytes = 4 + 6 * 64 + 9 * 4 + 4 * 4 + 2 * 4;

bool ReadInt(IBuffer* buffer, int32_t* out) {
    uint8_t b[4];
    if (buffer->ReadBytes(b, 1, 4) != 4) return false;
    const uint8_t* p = b;
    *out = GetInt(p);
    return true;
}

void WriteInt(IBuffer* buffer, int32_t v) {
    uint8_t b[4], *p = b;
    PutInt(p, v);
    buffer->WriteBytes(b, 1, 4);
}

}  // namespace

CInstance* Camera_FindTarget(int target) {
    if (target > 99999) {
        CInstance* inst = Instance_FindById(target);
        return inst && !inst->destroyed && !inst->deactivated ? inst : nullptr;
    }
    CObjectClass* object = Object_Get(target);
    if (!object) return nullptr;
    for (ObjectInstanceNode* n = object->all_instances.head; n; n = n->next)
        if (!n->instance->destroyed && !n->instance->deactivated) return n->instance;
    return nullptr;
}

// ---- CCamera -----------------------------------------------------------------------------------

CCamera::CCamera() {
    Matrix_Identity(projection);
    Matrix_Identity(view);
    Matrix_Identity(inverseProjection);
    Matrix_Identity(inverseView);
    // Zero until either matrix is first set.
    std::memset(viewProjection, 0, sizeof viewProjection);
    std::memset(inverseViewProjection, 0, sizeof inverseViewProjection);
}

void CCamera::Recompute() {
    // Apply uses the inverse to carry clip-space points back into the room, so it must be
    // refreshed after a change to either matrix. Both setters end here for that reason.
    Matrix_Multiply(viewProjection, view, projection);
    InverseOf(viewProjection, inverseViewProjection);
    // Axis-aligned orthographic, without perspective.
    is2D = IsZero(projection, {1, 2, 4, 6, 8, 9, 11}) && IsZero(view, {2, 6});
}

void CCamera::SetViewMatrix(const float* m) {
    std::memcpy(view, m, sizeof view);
    InverseOf(view, inverseView);
    Recompute();
}

void CCamera::SetProjectionMatrix(const float* m) {
    std::memcpy(projection, m, sizeof projection);
    InverseOf(projection, inverseProjection);
    Recompute();
}

void CCamera::GetViewProjection(float* out) const { std::memcpy(out, viewProjection, sizeof viewProjection); }

void CCamera::GetInverseViewProjection(float* out) const {
    std::memcpy(out, inverseViewProjection, sizeof inverseViewProjection);
}

// Stores the position without touching the matrices. The mark makes the next FollowTarget rebuild
// them, unless an update script or a missing target makes it return first.
void CCamera::SetViewPos(float x, float y) {
    viewX = x;
    viewY = y;
    viewChanged = true;
}

void CCamera::SetViewSize(float w, float h) {
    viewWidth = w;
    viewHeight = h;
    viewChanged = true;
}

void CCamera::SetViewAngle(float degrees) {
    angle = degrees;
    viewChanged = true;
}

static void LookAtCentre(CCamera* c, float cx, float cy, float eyeZ) {
    float m[16];
    Matrix_BuildLookAtCentre(m, cx, cy, eyeZ, c->angle);
    c->SetViewMatrix(m);
}

void CCamera::BuildOrthographic(float cx, float cy) {
    // The eye stands 16000 in front of the room plane with clip planes at 1 and 32000, so depths
    // of about -16000 to 16000 fit.
    LookAtCentre(this, cx, cy, -16000);
    float m[16];
    Matrix_BuildOrtho(m, viewWidth, viewHeight, 1, 32000);
    SetProjectionMatrix(m);
}

void CCamera::BuildPerspective(float cx, float cy) {
    // The eye stands as far off as the view is wide, so the view exactly fills the frame at depth
    // 0. A view of 640 by 480 has a near plane of 1 by 0.75 at distance 1, which grows to 640 by
    // 480 at distance 640. A zero width gives a zero height instead of a division by zero.
    LookAtCentre(this, cx, cy, -viewWidth);
    float m[16];
    Matrix_BuildPerspective(m, 1, viewWidth != 0 ? -viewHeight / viewWidth : 0, 1, 32000);
    SetProjectionMatrix(m);
}

void CCamera::Apply() {
    float x, y, w, h, a = 0;
    // Element 11 is nonzero for a perspective projection, where no single rectangle describes what
    // is seen. The whole room then stands as the current view, or a 1 by 1 one when no room runs.
    if (projection[11] != 0.0f) {
        x = y = 0;
        w = RunningRoom ? static_cast<float>(RunningRoom->width) : 1;
        h = RunningRoom ? static_cast<float>(RunningRoom->height) : 1;
    } else {
        // The room points of the clip-space axes give the view's size and turn.
        const float clip[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        float p[4][2];
        const float* M = inverseViewProjection;
        for (int i = 0; i < 4; ++i) {
            p[i][0] = clip[i][0] * M[0] + clip[i][1] * M[4] + M[12];
            p[i][1] = clip[i][0] * M[1] + clip[i][1] * M[5] + M[13];
        }
        w = std::hypot(p[0][0] - p[1][0], p[0][1] - p[1][1]);
        h = std::hypot(p[2][0] - p[3][0], p[2][1] - p[3][1]);
        // The last row of the inverse view is the eye's position, taken as the centre: an eye at x
        // 320 with a width of 640 gives a left edge of 0.
        x = inverseView[12] - w / 2;
        y = inverseView[13] - h / 2;
        float ux = p[2][0] - p[3][0], uy = p[2][1] - p[3][1], len = std::hypot(ux, uy);
        if (len > 0) {
            // The arc cosine covers half a turn, and the sign of the x part tells which half. An
            // axis along (-1, 0) gives a quarter turn, taken from a full one: 270 degrees.
            float turn = std::acos(uy / len);
            if (ux < 0) turn = 6.2831855f - turn;
            a = turn * 360.0f / 6.2831855f;
        }
    }
    Graphics_SetCurrentView(x, y, w, h, a);
    Graphics_SetMatrix(MATRIX_VIEW, view);
    // Room y grows downward on the screen: the projection's y column negated.
    float m[16];
    // The flip is made on a copy, so the stored projection and its inverses stay in agreement.
    std::memcpy(m, projection, sizeof m);
    for (int i = 1; i < 16; i += 4) m[i] = -m[i];
    Graphics_SetMatrix(MATRIX_PROJECTION, m);
    Graphics_InvalidateCullBounds();
}

float Camera_FollowAxis(float pos, float target, float size, float border, float speed, float roomSize, bool hasRoom) {
    float n;
    // Borders that meet or overlap leave no free zone, so the target is centred. Otherwise at most
    // one of the two edge tests can hold. With a view of 640 at 0, a border of 100 and a target at
    // 600, the far edge gives 700 - 640 = 60.
    if (2 * border >= size) n = target - size / 2;
    else if (pos > target - border) n = target - border;
    else if (target + border > pos + size) n = target + border - size;
    else n = pos;
    if (hasRoom) {
        // The far clamp runs second: a view of 640 in a room of 400 starts at -240.
        if (n < 0) n = 0;
        if (n + size > roomSize) n = roomSize - size;
    }
    // The limit comes after the room clamp, so a view outside the room also returns in steps. For
    // a wanted start of 60, a speed of 5 moves the view from 0 to 5; a speed of 0 holds the axis
    // still.
    if (speed >= 0) {
        if (pos > n && pos - n > speed) n = pos - speed;
        if (pos < n && n - pos > speed) n = pos + speed;
    }
    return n;
}

void CCamera::FollowTarget() {
    // An update script takes over completely: neither the target nor a changed view is looked at
    // afterwards.
    if (updateScript >= 0) {
        RunScript(updateScript);
        return;
    }
    if (target >= 0) {
        CInstance* inst = Camera_FindTarget(target);
        // Without a live target the last matrices stay in force, even when the view has been
        // marked changed.
        if (!inst) return;
        inst->RefreshBoundingBox();
        float tx = std::floor(inst->x), ty = std::floor(inst->y);
        bool room = RunningRoom != nullptr;
        float rw = room ? static_cast<float>(RunningRoom->width) : 0;
        float rh = room ? static_cast<float>(RunningRoom->height) : 0;
        viewX = Camera_FollowAxis(viewX, tx, viewWidth, borderX, speedX, rw, room);
        viewY = Camera_FollowAxis(viewY, ty, viewHeight, borderY, speedY, rh, room);
    } else if (!viewChanged) {
        // Matrices set directly survive here: a camera without a target whose view is not marked
        // changed is not rebuilt.
        return;
    }
    float cx = viewX + viewWidth / 2, cy = viewY + viewHeight / 2;
    if (projection[11] != 0.0f) BuildPerspective(cx, cy);
    else BuildOrthographic(cx, cy);
}

void CCamera::RunScript(int script) {
    CInstance* self = g_CameraManager.scriptInstance;
    if (script < 0 || !self) return;
    // CurrentEventObject carries the camera's id while the script runs. The previous value is put
    // back afterwards, so an event in progress does not lose its own. After the call only locals
    // and that global are touched, so nothing here needs the camera to exist still.
    int32_t saved = CurrentEventObject;
    CurrentEventObject = id;
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    Script_Execute(script, self, self, 0, &result, nullptr);
    ScriptValue_Free(&result);
    CurrentEventObject = saved;
}

void CCamera::RunBeginScript() { RunScript(beginScript); }
void CCamera::RunEndScript() { RunScript(endScript); }

void CCamera::WriteToBuffer(IBuffer* buffer) const {
    // The order of the fields is the format: ReadFromBuffer takes them back in the same order.
    // kRecordBytes must match what is put, here 4 + 384 + 36 + 16 + 8 = 448 bytes.
    uint8_t record[kRecordBytes], *p = record;
    PutInt(p, id);
    for (const float* m : {projection, view, viewProjection, inverseProjection, inverseView, inverseViewProjection})
        for (int i = 0; i < 16; ++i) PutFloat(p, m[i]);
    for (float f : {viewX, viewY, viewWidth, viewHeight, speedX, speedY, borderX, borderY, angle}) PutFloat(p, f);
    for (int v : {target, beginScript, endScript, updateScript}) PutInt(p, v);
    PutInt(p, is2D ? 1 : 0);
    PutInt(p, viewChanged ? 1 : 0);
    buffer->WriteBytes(record, 1, kRecordBytes);
}

bool CCamera::ReadFromBuffer(IBuffer* buffer) {
    uint8_t record[kRecordBytes];
    if (buffer->ReadBytes(record, 1, kRecordBytes) != kRecordBytes) return false;
    const uint8_t* p = record;
    id = GetInt(p);
    // The derived matrices come from the record too, so no Recompute follows.
    for (float* m : {projection, view, viewProjection, inverseProjection, inverseView, inverseViewProjection})
        for (int i = 0; i < 16; ++i) m[i] = GetFloat(p);
    for (float* f : {&viewX, &viewY, &viewWidth, &viewHeight, &speedX, &speedY, &borderX, &borderY, &angle})
        *f = GetFloat(p);
    for (int* v : {&target, &beginScript, &endScript, &updateScript}) *v = GetInt(p);
    is2D = GetInt(p) != 0;
    viewChanged = GetInt(p) != 0;
    return true;
}

// ---- CCameraManager ----------------------------------------------------------------------------

void CCameraManager::Append(CCamera* camera) {
    if (count == capacity) {
        // The capacity goes 1, 2, 4, 8. Growing may move the array, so an address inside it must
        // not be kept across an Append; the cameras themselves stay where they are.
        int grown = capacity > 0 ? capacity * 2 : 1;
        cameras = static_cast<CCamera**>(MemRealloc(cameras, sizeof(CCamera*) * static_cast<size_t>(grown)));
        capacity = grown;
    }
    cameras[count++] = camera;
}

CCamera* CCameraManager::AddCamera() {
    auto* camera = new CCamera();
    // The last id is never passed: only two billion creations reach it.
    camera->id = nextId;
    if (nextId < INT32_MAX) ++nextId;
    Append(camera);
    return camera;
}

CCamera* CCameraManager::AddCameraForView(const RoomView& v) {
    CCamera* camera = AddCamera();
    camera->viewX = v.xview;
    camera->viewY = v.yview;
    camera->viewWidth = v.wview;
    camera->viewHeight = v.hview;
    camera->speedX = static_cast<float>(v.hspeed);
    camera->speedY = static_cast<float>(v.vspeed);
    camera->borderX = static_cast<float>(v.hborder);
    camera->borderY = static_cast<float>(v.vborder);
    camera->angle = 0;
    camera->target = v.object;
    camera->BuildOrthographic(v.xview + v.wview / 2, v.yview + v.hview / 2);
    return camera;
}

CCamera* CCameraManager::CloneCamera(int id) {
    CCamera* source = GetCamera(id);
    if (!source) return nullptr;
    CCamera* camera = AddCamera();
    camera->viewX = source->viewX;
    camera->viewY = source->viewY;
    camera->viewWidth = source->viewWidth;
    camera->viewHeight = source->viewHeight;
    camera->speedX = source->speedX;
    camera->speedY = source->speedY;
    camera->borderX = source->borderX;
    camera->borderY = source->borderY;
    camera->angle = source->angle;
    camera->target = source->target;
    camera->beginScript = source->beginScript;
    camera->endScript = source->endScript;
    camera->updateScript = source->updateScript;
    // Going through the setters derives the inverses and is2D for the copy. The changed mark is
    // not carried over.
    camera->SetViewMatrix(source->view);
    camera->SetProjectionMatrix(source->projection);
    return camera;
}

int CCameraManager::FindIndex(int id) {
    // The index found last is tried first. Its bounds and id are checked again, since the array
    // may have changed in the meantime.
    if (lastFound >= 0 && lastFound < count && cameras[lastFound]->id == id) return lastFound;
    for (int i = 0; i < count; ++i) {
        if (cameras[i]->id > id) break;  // sorted by id
        if (cameras[i]->id == id) {
            lastFound = i;
            return i;
        }
    }
    return -1;
}

CCamera* CCameraManager::GetCamera(int id) {
    int i = FindIndex(id);
    return i >= 0 ? cameras[i] : nullptr;
}

void CCameraManager::SetActiveCamera(int id) {
    if (id == -1) {
        active = nullptr;
        return;
    }
    // An unknown id leaves the active camera as it was; -1 is what switches to none.
    if (CCamera* camera = GetCamera(id)) active = camera;
}

int CCameraManager::DestroyCamera(int id) {
    int i = FindIndex(id);
    if (i < 0) return -1;
    CCamera* camera = cameras[i];
    // Cleared before the delete so that the active pointer does not outlive its camera.
    if (active == camera) active = nullptr;
    delete camera;
    std::memmove(&cameras[i], &cameras[i + 1], sizeof(CCamera*) * static_cast<size_t>(count - i - 1));
    --count;
    lastFound = 0;
    return id;
}

void CCameraManager::Clear() {
    for (int i = 0; i < count; ++i) delete cameras[i];
    // Ids start again at 0. The array and its capacity are kept for reuse; Destroy is what frees
    // them.
    nextId = count = lastFound = 0;
    active = nullptr;
    DeleteDummyInstance();
}

void CCameraManager::EnsureDummyInstance() {
    if (!scriptInstance) scriptInstance = new CInstance(0, 0, 0, -1, false);
}

void CCameraManager::DeleteDummyInstance() {
    Instance_Free(scriptInstance);  // a script may hold it as a value
    scriptInstance = nullptr;
}

void CCameraManager::WriteToBuffer(IBuffer* buffer) const {
    WriteInt(buffer, count);
    for (int i = 0; i < count; ++i) {
        WriteInt(buffer, cameras[i] ? 1 : 0);
        if (cameras[i]) cameras[i]->WriteToBuffer(buffer);
    }
}

bool CCameraManager::ReadFromBuffer(IBuffer* buffer) {
    int32_t n;
    if (!buffer || !ReadInt(buffer, &n) || n < 0) return false;
    // Every entry takes at least its present flag.
    if (n > (buffer->GetSize() - buffer->GetPosition()) / 4) return false;
    // Read everything first: a block that does not hold what it announces
    // leaves the current cameras alone.
    CCamera** loaded = nullptr;
    int loadedCount = 0, loadedCapacity = 0;
    bool ok = true;
    // Starting from -1 makes an id below that fail the order test. The free id starts at the
    // present counter, so loading does not lower it: with a counter of 3, a loaded id 7 makes it 8
    // and a loaded id 1 leaves it at 3.
    int lastId = -1, nextFree = nextId;
    for (int32_t i = 0; i < n && ok; ++i) {
        int32_t present;
        if (!ReadInt(buffer, &present)) {
            ok = false;
            break;
        }
        if (present == 0) continue;
        auto* camera = new CCamera();
        if (!camera->ReadFromBuffer(buffer)) {
            delete camera;
            ok = false;
            break;
        }
        // A record without an id gets the next free one, which is above every id read so far.
        if (camera->id == -1) camera->id = nextFree;
        // Ids stay increasing so that lookups can stop early, and leave room
        // for the next id.
        if (camera->id <= lastId || camera->id == INT32_MAX) {
            delete camera;
            ok = false;
            break;
        }
        lastId = camera->id;
        if (lastId >= nextFree) nextFree = lastId + 1;
        if (loadedCount == loadedCapacity) {
            loadedCapacity = loadedCapacity ? loadedCapacity * 2 : 4;
            loaded = static_cast<CCamera**>(MemRealloc(loaded, sizeof(CCamera*) * static_cast<size_t>(loadedCapacity)));
        }
        loaded[loadedCount++] = camera;
    }
    if (!ok) {
        // The cameras read so far belong to this function until they are appended, so it deletes
        // them itself. The buffer's position is not wound back.
        for (int i = 0; i < loadedCount; ++i) delete loaded[i];
        MemFree(loaded);
        return false;
    }
    for (int i = 0; i < count; ++i) delete cameras[i];
    count = 0;
    lastFound = 0;
    // The pointer would refer to a camera just deleted, so after a load an active camera has to be
    // chosen again.
    active = nullptr;
    for (int i = 0; i < loadedCount; ++i) Append(loaded[i]);
    MemFree(loaded);
    // New cameras never take an id a loaded one holds.
    nextId = nextFree;
    return true;
}

void CCameraManager::Destroy() {
    Clear();
    MemFree(cameras);
    cameras = nullptr;
    capacity = 0;
}
