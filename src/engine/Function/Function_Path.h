#pragma once
// The path built-ins. Queries of an index that names no path give their
// neutral value; editors then do nothing.

// The 34 path built-ins, in their registration order.
void Path_RegisterBuiltins();
