#pragma once

// Memory for the rows of results. A read of many rows fills block after block, and the batches
// before are let go as the window moves on; memory fresh from the system costs a page fault on
// every page at first touch, which took most of such a read. Blocks of 64 KB and more are
// therefore mapped by size class (powers of two), those of 2 MB and more aligned so that the
// kernel can back them with huge pages, and a block a result lets go is kept for the next
// results of the same connection. What is kept is bounded and freed when the connection closes.

#include <QtGlobal>

#include <memory>
#include <mutex>
#include <vector>

namespace Access
{

class RowBlockPool
{
public:
    static constexpr size_t SmallestBlock = size_t(64) << 10;
    static constexpr size_t HugePage = size_t(2) << 20;
    static constexpr size_t DefaultKept = size_t(32) << 20;

    explicit RowBlockPool(size_t keptBytes = DefaultKept) : m_limit(keptBytes) {}
    ~RowBlockPool();
    RowBlockPool(const RowBlockPool &) = delete;
    RowBlockPool &operator=(const RowBlockPool &) = delete;

    // A block of `size` bytes (a size class: a power of two of at least SmallestBlock), one
    // given back before where there is one. Raises std::bad_alloc when none can be mapped.
    char *take(size_t size);
    // Keeps the block for the next take, or frees it when the pool holds enough or is closed.
    void give(char *block, size_t size);
    // Frees what is kept; blocks given back afterwards are freed at once.
    void close();
    size_t keptBytes() const;

    // The size class of a block that holds `bytes`.
    static size_t classOf(size_t bytes);

private:
    static char *map(size_t size);
    static void unmap(char *block, size_t size);

    mutable std::mutex m_lock;
    std::vector<std::vector<char *>> m_free; // by class: index log2(size / SmallestBlock)
    size_t m_kept = 0;
    size_t m_limit;
    bool m_closed = false;
};

// The blocks of one result: large ones from the connection's pool where one is given, small
// ones (and all without a pool) from the heap; all given back when the result goes.
class RowBlocks
{
public:
    explicit RowBlocks(std::shared_ptr<RowBlockPool> pool = nullptr) : m_pool(std::move(pool)) {}
    ~RowBlocks() { release(); }
    RowBlocks(const RowBlocks &) = delete;
    RowBlocks &operator=(const RowBlocks &) = delete;

    // A new block of at least `bytes`; its size in `size`.
    char *add(size_t bytes, size_t &size);
    // Moves every block of `other` here.
    void takeFrom(RowBlocks &other);
    // Bytes of all blocks held.
    size_t bytes() const { return m_bytes; }

private:
    struct Block {
        char *data;
        size_t size;
        std::shared_ptr<RowBlockPool> pool; // null: from the heap
    };
    void release();

    std::shared_ptr<RowBlockPool> m_pool;
    std::vector<Block> m_blocks;
    size_t m_bytes = 0;
};

} // namespace Access
