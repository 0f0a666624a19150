// The Qt window of the result grid (egridform.h): the grid, the "export"
// group with "skriv", "htm", "xml/xslt", "pdf" and "jpg", the button "stäng"
// and a status bar, over a background picture; modeless, over its owner,
// scaled by the grid scale. Row 0 and column 0 are the fixed cells: they
// stay in place while the grid scrolls (row 0 as the column headers,
// column 0 as the row headers); a marked heading row is painted by the
// grid's delegate in the fixed cells' colour with the column headings.
// The view only shows its controller and forwards the user's events.
#pragma once

#include <memory>

#include "forms/grid/egridform.h"

namespace medl {

// The view of a grid window, as the maker installed for Tgridform makes it:
// a window owned by the controller's owner (a QWidget*), or a top-level
// window without one.
std::unique_ptr<GridFormView> MakeQtGridView(Tgridform& form);

}  // namespace medl
