// Includes only its own folder and the folders below it: nothing to tell.
#pragma once
#include <string>

#include "base/esmall.h"
#include "forms/bases/emodal.h"
#include "forms/ixport/eixport.h"
#include "forms/qt/qtmodal.h"
// #include "forms/main/emainform.h"
