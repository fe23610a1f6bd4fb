#pragma once

#include <functional>
#include <utility>

// Runs `undo` when it goes out of scope, so that a failed check cannot leave the process with
// a lowered limit or another user id.
class Restore
{
public:
    explicit Restore(std::function<void()> undo) : undo_(std::move(undo)) {}
    ~Restore() { undo_(); }
    Restore(const Restore &) = delete;
    Restore &operator=(const Restore &) = delete;

private:
    std::function<void()> undo_;
};
