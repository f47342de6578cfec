#pragma once

#include "opengl/photoeditor/shared_counter.h"

#include <type_traits>
#include <utility>

/// How a `ref_ptr` frees its object when the last handle lets go.
template <class T>
struct ref_ptr_destruction_method {
    static void destroy(T* object) { delete object; }
};

/// The engine's reference-counted handle: the object and a `SharedCounter`
/// shared by every copy. Copying retains; letting the last copy go destroys
/// the counter and then the object. Handles of a derived and a base type
/// may share one counter (the aliasing constructor), which is how the
/// session framework keeps one count per object whatever type its holders use;
/// the object must then have a virtual destructor, since any holder may be last.
///
/// Not synchronised beyond the counter: one handle is used by one thread at a time.
template <class T, class Destruction = ref_ptr_destruction_method<T>>
class ref_ptr {
public:
    ref_ptr() = default;

    /// Takes ownership of `object` with a new counter of 1 (an empty handle for null).
    explicit ref_ptr(T* object) : p_counter(object ? SharedCounter::create(1) : nullptr), m_p(object) {}

    ref_ptr(const ref_ptr& other) : p_counter(other.p_counter), m_p(other.m_p)
    {
        if (p_counter)
            SharedCounter::retain(p_counter);
    }

    ref_ptr(ref_ptr&& other) noexcept
        : p_counter(std::exchange(other.p_counter, nullptr)), m_p(std::exchange(other.m_p, nullptr))
    {
    }

    /// Shares `other`'s counter while pointing at `object`, which must be the
    /// same object seen as another type (the result of a cast of other.get()).
    template <class U, class D>
    ref_ptr(const ref_ptr<U, D>& other, T* object) : p_counter(object ? other.counter() : nullptr), m_p(object)
    {
        if (p_counter)
            SharedCounter::retain(p_counter);
    }

    /// A handle of a derived type converts to one of its base, sharing the counter.
    template <class U, class D, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    ref_ptr(const ref_ptr<U, D>& other) : ref_ptr(other, static_cast<T*>(other.get()))
    {
    }

    ~ref_ptr() { reset(); }

    ref_ptr& operator=(const ref_ptr& other)
    {
        if (this != &other) {
            ref_ptr copy(other);
            swap(copy);
        }
        return *this;
    }

    ref_ptr& operator=(ref_ptr&& other) noexcept
    {
        if (this != &other) {
            reset();
            swap(other);
        }
        return *this;
    }

    /// Lets go of the object; the last handle frees it.
    void reset()
    {
        SharedCounter* counter = std::exchange(p_counter, nullptr);
        T* object = std::exchange(m_p, nullptr);
        if (counter && SharedCounter::release(counter)) {
            SharedCounter::destroy(counter);
            Destruction::destroy(object);
        }
    }

    /// Lets go of the current object and takes ownership of `object`.
    void reset(T* object) { *this = ref_ptr(object); }

    /// Moves the object out of a handle that is its only one: the counter is
    /// destroyed, the handle becomes empty and the caller owns the object.
    /// Answers null, changing nothing, when other handles share the object.
    [[nodiscard]] T* releaseSole()
    {
        if (!p_counter || p_counter->value() != 1)
            return nullptr;
        SharedCounter::destroy(std::exchange(p_counter, nullptr));
        return std::exchange(m_p, nullptr);
    }

    void swap(ref_ptr& other) noexcept
    {
        std::swap(p_counter, other.p_counter);
        std::swap(m_p, other.m_p);
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    SharedCounter* counter() const { return p_counter; }
    /// The number of handles sharing the object, 0 for an empty handle.
    int useCount() const { return p_counter ? p_counter->value() : 0; }

private:
    SharedCounter* p_counter = nullptr;
    T* m_p = nullptr;
};
