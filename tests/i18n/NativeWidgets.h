#pragma once

// What a person sees of widgets that GTK draws: the texts of a message box's
// buttons, and whether a text got the room it needs on screen. The toolkit
// hands these to GTK, so its own getters cannot say.
//
// GTK is already loaded by the toolkit; its functions are looked up at run
// time, so the tests need no GTK headers.

#include <dlfcn.h>

#include <functional>
#include <string>
#include <vector>

namespace native
{
struct GList
{
    void* data;
    GList* next;
    GList* prev;
};
using Callback = void (*)(void* widget, void* data);

struct Gtk
{
    GList* (*listToplevels)();
    void (*listFree)(GList*);
    const char* (*windowTitle)(void*);
    int (*isVisible)(void*);
    void (*forall)(void*, Callback, void*);
    unsigned long (*buttonType)();
    unsigned long (*labelType)();
    unsigned long (*containerType)();
    int (*isA)(void*, unsigned long);
    const char* (*labelText)(void*);
    void (*dialogResponse)(void*, int);
    void (*preferredWidth)(void*, int*, int*);
    void (*preferredHeight)(void*, int*, int*);
    int (*allocatedWidth)(void*);
    int (*allocatedHeight)(void*);
};

template <typename F>
void Load(F& function, const char* name)
{
    function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

inline const Gtk& Api()
{
    static const Gtk gtk = [] {
        Gtk g{};
        Load(g.listToplevels, "gtk_window_list_toplevels");
        Load(g.listFree, "g_list_free");
        Load(g.windowTitle, "gtk_window_get_title");
        Load(g.isVisible, "gtk_widget_get_visible");
        Load(g.forall, "gtk_container_forall");
        Load(g.buttonType, "gtk_button_get_type");
        Load(g.labelType, "gtk_label_get_type");
        Load(g.containerType, "gtk_container_get_type");
        Load(g.isA, "g_type_check_instance_is_a");
        Load(g.labelText, "gtk_label_get_text");
        Load(g.dialogResponse, "gtk_dialog_response");
        Load(g.preferredWidth, "gtk_widget_get_preferred_width");
        Load(g.preferredHeight, "gtk_widget_get_preferred_height");
        Load(g.allocatedWidth, "gtk_widget_get_allocated_width");
        Load(g.allocatedHeight, "gtk_widget_get_allocated_height");
        return g;
    }();
    return gtk;
}

// Calls `visit` for each visible text label under `widget`, saying whether
// it sits inside a button.
inline void ForEachLabel(void* widget, const std::function<void(void* label, bool inButton)>& visit,
                         bool inButton = false)
{
    const Gtk& gtk = Api();
    if (!gtk.isVisible(widget))
        return;
    if (gtk.isA(widget, gtk.labelType()))
        visit(widget, inButton);
    if (gtk.isA(widget, gtk.containerType()))
    {
        struct Walk
        {
            const std::function<void(void*, bool)>* visit;
            bool inButton;
        } walk{&visit, inButton || gtk.isA(widget, gtk.buttonType()) != 0};
        gtk.forall(
            widget,
            [](void* child, void* data) {
                auto* w = static_cast<Walk*>(data);
                ForEachLabel(child, *w->visit, w->inButton);
            },
            &walk);
    }
}

// A text label as laid out on screen: the room it has and the room it needs.
struct LabelRoom
{
    std::string text;
    int width, height;             // given
    int neededWidth, neededHeight; // natural size of its text
};

inline std::vector<LabelRoom> LabelsUnder(void* widget)
{
    std::vector<LabelRoom> labels;
    const Gtk& gtk = Api();
    ForEachLabel(widget, [&](void* label, bool) {
        LabelRoom room{gtk.labelText(label), gtk.allocatedWidth(label), gtk.allocatedHeight(label),
                       0, 0};
        int minimum = 0;
        gtk.preferredWidth(label, &minimum, &room.neededWidth);
        gtk.preferredHeight(label, &minimum, &room.neededHeight);
        labels.push_back(room);
    });
    return labels;
}

class MessageBox
{
public:
    // The visible GTK window titled `title`, if there is one now.
    static MessageBox Find(const std::string& title)
    {
        MessageBox found;
        const Gtk& gtk = Api();
        GList* windows = gtk.listToplevels();
        for (GList* item = windows; item; item = item->next)
        {
            const char* itsTitle = gtk.windowTitle(item->data);
            if (itsTitle && title == itsTitle && gtk.isVisible(item->data))
                found.window = item->data;
        }
        gtk.listFree(windows);
        return found;
    }

    explicit operator bool() const { return window != nullptr; }

    // The text of each button as shown, without the access key's underscore.
    std::vector<std::string> ButtonTexts() const
    {
        std::vector<std::string> texts;
        ForEachLabel(window, [&](void* label, bool inButton) {
            if (inButton)
                texts.push_back(Api().labelText(label));
        });
        return texts;
    }

    // Answers the box as its OK button would.
    void PressOk() const
    {
        const int responseOk = -5; // GTK_RESPONSE_OK
        Api().dialogResponse(window, responseOk);
    }

private:
    void* window = nullptr;
};
} // namespace native
