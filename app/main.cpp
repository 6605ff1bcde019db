/*
 * Supplies the program's entry point, which creates and runs a VokraNoticeApp.
 */
#include "VokraNoticeApp.h"

wxIMPLEMENT_APP(VokraNoticeApp);
