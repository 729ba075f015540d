#pragma once
#include "forms/control.h"

#include <QString>
#include <functional>

namespace forms {

// The top-level window, frameless. Its events run through the event boundary.
class Form : public Control {
public:
    Form();
    ~Form() override;

    int WindowState() const;  // 0 normal, 1 minimized, 2 maximized
    void setWindowState(int state);
    float ScaleWidth() const;  // inner size in twips
    float ScaleHeight() const;

    void Show();  // raises Load the first time
    bool Loaded() const { return loaded_; }
    bool Unloaded() const { return unloaded_; }

    std::function<void()> Load;
    std::function<void()> Resize;
    std::function<void(int16_t& Cancel)> Unload;
    KeyHandler KeyDown;
    TextHandler KeyPress;
    // A file or an address dropped anywhere on the window: a local path, or
    // the address as text. The window accepts drops only while it is set.
    std::function<void(const QString& Source)> DragDrop;

    // Raises Unload; unless cancelled, hides the window for good and ends the event loop.
    void UnloadForm();

private:
    class Window;
    bool loaded_ = false;
    bool unloaded_ = false;
};

// Closes the window: raises its Unload event, then hides it for good.
void Unload(Form& form);

}  // namespace forms
