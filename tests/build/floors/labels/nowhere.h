// Names a folder that is not a floor.
#pragma once
#include "forms/nowhere/x.h"
