#pragma once
// Iteration over the instances a target names (-1 self, -2 other, -3 all,
// an instance id, or an object index with its descendants). Destroyed and
// deactivated instances are returned too; callers skip them.

#include "Object/Object_Class.h"

class CInstance;

class CInstanceIterator {
public:
    void Start(int target, CInstance* self, CInstance* other, bool includeDeactivated);
    CInstance* Current();
    void Advance();

private:
    enum Stage { SINGLE, ALL, OBJECT_LIST, CHANGED, ACTIVATION, DEACTIVATED, DONE };
    void NextStage();
    Stage stage_ = DONE;
    int target_ = 0;
    bool includeDeactivated_ = false;
    CInstance* single_ = nullptr;
    CInstance* instance_ = nullptr;       // ALL and DEACTIVATED walks
    ObjectInstanceNode* node_ = nullptr;  // OBJECT_LIST walk
    int position_ = 0;                    // pending-list walks
};
