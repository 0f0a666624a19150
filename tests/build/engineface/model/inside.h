// Reaches inside the engine.
#pragma once
#include "isam/filer.h"
