#include "WindowText.h"

#include <string_view>

LocalBytes MessageToLocalBytes(const wxString& text, std::size_t maxBytes)
{
    // wxString keeps the C library's wide characters, so this is no copy;
    // its length counts the same units.
    return ToLocalBytes(std::wstring_view(text.wc_str(), text.length()), maxBytes);
}

wxString LocalBytesForDisplay(const std::string& bytes) { return wxString(FromLocalBytes(bytes)); }
