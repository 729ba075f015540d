#pragma once
// Waiting for a channel checker's verdicts in tests and benchmarks, with the
// event loop running (the verdicts come as queued signals).
#include "health/checker.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>

// A verdict in a word: "alive", "unknown", or the reason it is dead.
std::string Described(const health::Verdict& verdict);

// Runs the event loop until `done()` holds or `patience` runs out; returns done().
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds patience);

// The verdicts of `checker` by channel key, collected from construction on.
class CheckerResults {
public:
    explicit CheckerResults(health::Checker& checker);
    ~CheckerResults();
    CheckerResults(const CheckerResults&) = delete;
    CheckerResults& operator=(const CheckerResults&) = delete;
    // Waits until there are `count` verdicts (at most `patience`); true when there are.
    bool await(size_t count, std::chrono::milliseconds patience = std::chrono::seconds(10));
    const std::map<int, health::Verdict>& verdicts() const { return verdicts_; }
    size_t size() const { return verdicts_.size(); }
    int received() const { return received_; }  // results in all, repeats included

private:
    QMetaObject::Connection connection_;
    std::map<int, health::Verdict> verdicts_;
    int received_ = 0;
};
