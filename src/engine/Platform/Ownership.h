#pragma once
// What a container does with an element it lets go of.
enum OwnershipKind : int {
    eOwnNone = 0,         // only unlink it
    eOwnDelete = 1,       // delete it (virtual deleting destructor)
    eOwnFree = 2,         // give its block back to the memory manager
    eOwnDestroyFree = 3,  // run its destructor, then give its block back
};
