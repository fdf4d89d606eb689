#pragma once
// The vertex and normal arrays of a model: vectors of QVector3D made in one block of memory that
// holds the positions and then the normals, the layout of the model's vertex buffer. A renderer
// that draws from the process's own memory then draws from the arrays themselves, without a copy.
// Their elements are left as the memory was when they are sized: a large model's arrays are
// written in full, in parallel, right after, and a zeroing sweep on one thread would cost more
// than the writing itself.

#include <QVector3D>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

static_assert(std::is_trivially_copyable<QVector3D>::value &&
                  std::is_trivially_destructible<QVector3D>::value,
              "vertex arrays hold plain floats, written after the array is sized");

// One array's room in a VertexBlock, handed to the first allocation that fits it.
struct VertexRegion
{
    QVector3D* start = nullptr;
    size_t capacity = 0;
    bool taken = false;
};

// Allocates a vector's elements in its region where they fit and the region is free, elsewhere on
// the heap; constructs nothing when the vector is sized. A copy of such a vector lives on the heap.
template <typename T> class VertexAllocator
{
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    VertexAllocator() noexcept = default;
    explicit VertexAllocator(VertexRegion* region) noexcept : m_region(region) {}
    template <typename U>
    VertexAllocator(const VertexAllocator<U>& other) noexcept : m_region(other.region())
    {
    }

    T* allocate(size_t n)
    {
        if (std::is_same<T, QVector3D>::value && m_region && !m_region->taken &&
            n <= m_region->capacity) {
            m_region->taken = true;
            return reinterpret_cast<T*>(m_region->start);
        }
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (m_region && static_cast<void*>(p) == static_cast<void*>(m_region->start)) {
            m_region->taken = false;
            return;
        }
        std::allocator<T>().deallocate(p, n);
    }

    template <typename U> void construct(U*) noexcept {}
    template <typename U, typename... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    VertexAllocator select_on_container_copy_construction() const { return VertexAllocator(); }
    VertexRegion* region() const noexcept { return m_region; }

private:
    VertexRegion* m_region = nullptr;
};

template <typename T, typename U>
bool operator==(const VertexAllocator<T>& a, const VertexAllocator<U>& b) noexcept
{
    return a.region() == b.region();
}
template <typename T, typename U>
bool operator!=(const VertexAllocator<T>& a, const VertexAllocator<U>& b) noexcept
{
    return !(a == b);
}

using VertexArray = std::vector<QVector3D, VertexAllocator<QVector3D>>;

// Room for `count` positions followed by `count` normals, cache-line aligned.
// Must outlive the arrays made in it; not copied or moved, as they point into it.
class VertexBlock
{
public:
    explicit VertexBlock(size_t count);
    ~VertexBlock();
    VertexBlock(const VertexBlock&) = delete;
    VertexBlock& operator=(const VertexBlock&) = delete;

    bool isValid() const { return m_data != nullptr; }
    const char* data() const { return m_data; }
    size_t bytes() const { return 2 * m_count * sizeof(QVector3D); }

    // Empty arrays that take their half of the block when they are first sized to at most count.
    VertexArray positions() { return VertexArray(VertexAllocator<QVector3D>(&m_regions[0])); }
    VertexArray normals() { return VertexArray(VertexAllocator<QVector3D>(&m_regions[1])); }

    // True when the two arrays are the block's halves, each count entries long: the block then
    // holds exactly the buffer's contents.
    bool holds(const VertexArray& positions, const VertexArray& normals) const;

private:
    char* m_data = nullptr;
    size_t m_count = 0;
    VertexRegion m_regions[2];
};
