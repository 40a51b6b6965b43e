#pragma once
// Scope guards for values that must be put back, whatever leaves the scope.

#include <utility>

// Sets a variable for the life of the scope and restores its earlier value.
template <class T>
class ScopedValue {
public:
    ScopedValue(T& variable, T value) : m_variable(variable), m_saved(std::exchange(variable, std::move(value))) {}
    ~ScopedValue() { m_variable = std::move(m_saved); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_variable;
    T m_saved;
};

// Runs a function when the scope ends, unless dismissed.
template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F function) : m_function(std::move(function)) {}
    ~ScopeExit() {
        if (m_active) m_function();
    }
    void Dismiss() { m_active = false; }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_function;
    bool m_active = true;
};
