#pragma once

// A screen reader may still hold a label of a message box that has gone (the
// accessibility bridge keeps what it handed out for a while). GTK answers such
// a label's state with nothing at all, where every other control says
// "defunct", and the bridge then writes toolkit criticals each time it looks
// at it again, up to the program's end. Makes gone labels say "defunct" too.
// Call once the toolkit is up, before the first box.
void ReportGoneLabelsAsDefunct();
