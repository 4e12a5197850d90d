#pragma once
// A path: control points with speeds, turned into the polyline that
// instances follow, either the points themselves (straight) or a smooth
// curve through them, open or closed. The polyline, each point's distance
// from the start, the length and the time are rebuilt at every change, so
// a position query only searches and interpolates.

#include <cstdint>

struct PathPoint {
    float x, y, speed;  // speed: percent of the follower's own
};

struct PathComputedPoint {
    float x, y, speed, distance;  // distance along the polyline from its first point
};

class CPathClass {
public:
    CPathClass() = default;
    ~CPathClass();
    CPathClass(const CPathClass&) = delete;
    CPathClass& operator=(const CPathClass&) = delete;

    // A PATH record: kind, closed, precision, point count, then x, y, speed
    // per point. The caller has checked that `count` points fit.
    void LoadFromChunk(uint32_t kind, bool closed, int32_t precision, int32_t count, const uint8_t* points);
    // Copies kind, closed flag, precision and control points.
    void Assign(const CPathClass* other);
    // Drops every point; kind, closed flag and precision stay.
    void Clear();

    int AddPoint(float x, float y, float speed);
    void InsertPoint(int index, float x, float y, float speed);
    void ChangePoint(int index, float x, float y, float speed);
    void DeletePoint(int index);
    // All zero for an index outside the points.
    const PathPoint& GetPoint(int index) const;

    void SetKind(uint32_t kind);  // anything above 1 becomes 0 (straight)
    void SetClosed(bool closed);
    void SetPrecision(int32_t precision);  // clamped to 0..8

    uint32_t GetKind() const { return m_kind; }
    bool GetClosed() const { return m_closed; }
    int32_t GetPrecision() const { return m_precision; }
    int32_t GetCount() const { return m_count; }
    float GetLength() const { return m_length; }
    float GetTime() const { return m_time; }
    int32_t GetComputedCount() const { return m_computedCount; }
    const PathComputedPoint* GetComputed() const { return m_computed; }

    // The point and speed at a fraction of the length (0 start, 1 end).
    void GetPosition(float fraction, float* x, float* y, float* speed) const;
    float GetX(float fraction) const;
    float GetY(float fraction) const;
    float GetSpeed(float fraction) const;

    void Shift(float dx, float dy);
    // Centre of the control points' bounding box; (0, 0) without points.
    void GetCenter(float* cx, float* cy) const;
    // Mirror, flip, rotate and rescale turn about the centre.
    void Mirror();
    void Flip();
    void Rotate(float degrees);  // anticlockwise on a y-down screen
    void Rescale(float sx, float sy);
    void Reverse();
    // Adds the other path's control points after this one's own.
    void Append(const CPathClass* other);

    // A line strip of length / 4 segments in the draw colour; absolute:
    // offset by (x, y), else moved so that it starts at (x, y).
    void Draw(float x, float y, bool absolute) const;

private:
    void Recompute();
    void ComputeStraight();
    void ComputeSmooth();
    void Subdivide(const PathPoint& p1, const PathPoint& p2, const PathPoint& p3, int depth);
    void ComputeLength();
    // Length and time up to computed point k from those up to k - 1.
    void LengthStep(int k);
    void AppendComputed(const PathPoint& p);
    void ReserveControl(int32_t count);
    // Runs `change` on every control point with the centre as origin.
    template <typename Change>
    void TransformAboutCenter(Change change);

    int32_t m_controlCapacity = 0;
    PathPoint* m_control = nullptr;
    int32_t m_computedCapacity = 0;
    PathComputedPoint* m_computed = nullptr;
    int32_t m_count = 0;
    uint32_t m_kind = 0;
    bool m_closed = true;
    int32_t m_precision = 4;
    int32_t m_computedCount = 0;
    float m_length = 0;
    float m_time = 0;
};
