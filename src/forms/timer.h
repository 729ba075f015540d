#pragma once
// A repeating timer owned by a control; its ticks run through the event boundary.
#include "forms/control.h"

#include <QString>
#include <functional>
#include <memory>

namespace forms {

class Timer {
public:
    explicit Timer(Control& owner);
    ~Timer();
    int Interval() const;
    void setInterval(int milliseconds);
    bool Enabled() const;
    void setEnabled(bool on);
    std::function<void()> Tick;
    void setName(const QString& name);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace forms
