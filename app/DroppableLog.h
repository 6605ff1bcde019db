#pragma once

#include <wx/log.h>

// The toolkit's usual windowed log, which can also drop what it holds unshown:
// an end asked for by a signal shows no box, not even the toolkit's own.
class DroppableLog : public wxLogGui
{
public:
    void DropPending() { Clear(); }
};
