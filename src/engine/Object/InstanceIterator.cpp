/*
 * Walks the instances a target number stands for, one at a time, as a small state machine. Start
 * picks the first stage; Current returns the instance at the cursor, moving through later stages
 * until it finds one or runs out; Advance steps past it. Callers loop in that order, until Current
 * returns null.
 */
#include "Object/InstanceIterator.h"

#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/Object_Main.h"

void CInstanceIterator::Start(int target, CInstance* self, CInstance* other, bool includeDeactivated) {
    target_ = target;
    includeDeactivated_ = includeDeactivated;
    position_ = 0;
    if (target == -1 || target == -2) {
        single_ = target == -1 ? self : other;
        stage_ = single_ ? SINGLE : DONE;
    } else if (target == -3) {
        InstanceList* live = RunningRoomInstances();
        instance_ = live ? live->head : nullptr;
        stage_ = ALL;
    } else if (target >= 100000) {
        single_ = Instance_FindById(target);
        stage_ = single_ ? SINGLE : DONE;
    } else if (target >= 0) {
        CObjectClass* obj = Object_Get(target);
        // A missing object gives an empty list, yet the pending lists are still searched
        // afterwards.
        node_ = obj ? obj->all_instances.head : nullptr;
        stage_ = OBJECT_LIST;
    } else {
        stage_ = DONE;
    }
}

CInstance* CInstanceIterator::Current() {
    for (;;) {
        switch (stage_) {
        case SINGLE: return single_;
        case ALL: return instance_;
        case OBJECT_LIST:
            if (node_) return node_->instance;
            NextStage();
            break;
        // ChangeObject leaves an instance out of its new object's list until the change is
        // applied, so the pending list is searched too. The match is on the exact object_index,
        // without descendants.
        case CHANGED:
        case ACTIVATION: {
            const PointerArray& list = stage_ == CHANGED ? ChangedObjectList : ActivationList;
            while (position_ < list.count && list.items[position_]->object_index != target_) position_++;
            if (position_ < list.count) return list.items[position_];
            NextStage();
            break;
        }
        case DEACTIVATED:
            while (instance_ && !(instance_->object_index == target_ ||
                                  (instance_->object && instance_->object->HasAncestor(target_))))
                instance_ = instance_->next;
            if (instance_) return instance_;
            NextStage();
            break;
        case DONE: return nullptr;
        }
    }
}

// Call it after Current: in the pending lists it moves by one raw entry, and it is Current that
// has placed the cursor on a match.
void CInstanceIterator::Advance() {
    switch (stage_) {
    case SINGLE: stage_ = DONE; break;
    case ALL: if (instance_) instance_ = instance_->next; break;
    case OBJECT_LIST: if (node_) node_ = node_->next; else NextStage(); break;
    case CHANGED: case ACTIVATION: position_++; break;
    case DEACTIVATED: if (instance_) instance_ = instance_->next; break;
    case DONE: break;
    }
}

void CInstanceIterator::NextStage() {
    // Both pending lists share this cursor, so the second must start again from 0.
    position_ = 0;
    switch (stage_) {
    case OBJECT_LIST: stage_ = CHANGED; break;
    case CHANGED: stage_ = ACTIVATION; break;
    case ACTIVATION: {
        InstanceList* deactivated = includeDeactivated_ ? RunningRoomInstances(true) : nullptr;
        if (deactivated) {
            stage_ = DEACTIVATED;
            instance_ = deactivated->head;
        } else {
            stage_ = DONE;
        }
        break;
    }
    default: stage_ = DONE; break;
    }
}
