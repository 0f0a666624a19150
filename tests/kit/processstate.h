// The one reset of the program's process-wide state, which every test
// fixture calls in its SetUp (and TearDown), so that no test sees what an
// earlier one left: the print engine and its open list, the label, slip,
// import/export and grid files and windows, the main window's shown text,
// the import run, every installed window view, the engine with its open
// blocks and the club files over it, the current buffers, the numbered
// messages, the progress windows, the configuration, the date-time state,
// the small stacks and the sort levels; and the system's file operations back
// in place.
//
// The services, pickers, printers, surfaces and chance a test installs stay:
// their scoped guards (ScopedTestServices, ScopedTestChoosers,
// ScopedRecordingSurfaces) and the fixtures that set them put them back.
#pragma once

namespace medl {

void ResetProcessState();

}  // namespace medl
