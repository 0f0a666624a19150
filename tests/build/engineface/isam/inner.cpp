// The engine includes its own inside.
#include "isam/engine.h"
#include "isam/filer.h"
