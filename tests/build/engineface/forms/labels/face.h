// Includes only the engine's face: nothing to tell.
#pragma once
#include <string>

#include "isam/btbase.h"
#include "isam/btfileio.h"
#include "isam/efiler.h"
#include "isam/isamerrors.h"
#include "isam/isamtool.h"
// #include "isam/filer.h"
