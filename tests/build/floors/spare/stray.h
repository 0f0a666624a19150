// In a folder that is not a floor.
#pragma once
