/*
 * Serves blocks of row memory, reusing large ones instead of mapping them anew. RowBlocks rounds a
 * large request up to a size class and takes it from the pool's list for that class, or from a new
 * mapping when that list is empty; smaller requests go to the heap. Releasing sends each block
 * back the way it came. The pool's lists and byte count share one mutex, which is not held during
 * mmap or munmap.
 */
#include "platform/access/rowblocks.h"

#include <bit>
#include <new>
#include <sys/mman.h>

namespace Access
{

namespace
{
// Needs an exact size class: 64 KB gives 0, 256 KB is four times that and gives 2.
size_t ClassIndex(size_t size)
{
    return size_t(std::countr_zero(size / RowBlockPool::SmallestBlock));
}
} // namespace

RowBlockPool::~RowBlockPool()
{
    close();
}

size_t RowBlockPool::classOf(size_t bytes)
{
    return std::bit_ceil(std::max(bytes, SmallestBlock));
}

char *RowBlockPool::map(size_t size)
{
    if (size < HugePage) {
        void *p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<char *>(p);
    }
    // Aligned to a huge page: a mapping of one more, its ends cut off.
    const size_t mapped = size + HugePage;
    void *p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<quintptr>(p);
    // Rounds up to the next 2 MB boundary. For a 2 MB block mapped as 4 MB at address 5 MB, the
    // block starts at 6 MB, and 1 MB is cut off at each end.
    const quintptr aligned = (start + HugePage - 1) & ~quintptr(HugePage - 1);
    if (aligned > start)
        ::munmap(p, aligned - start);
    const quintptr end = start + mapped;
    if (end > aligned + size)
        ::munmap(reinterpret_cast<void *>(aligned + size), end - (aligned + size));
    // Only advice: where the kernel has no huge pages the block works all the same.
    ::madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<char *>(aligned);
}

void RowBlockPool::unmap(char *block, size_t size)
{
    ::munmap(block, size);
}

char *RowBlockPool::take(size_t size)
{
    {
        std::lock_guard guard(m_lock);
        const size_t index = ClassIndex(size);
        if (index < m_free.size() && !m_free[index].empty()) {
            char *block = m_free[index].back();
            m_free[index].pop_back();
            m_kept -= size;
            return block;
        }
    }
    return map(size);
}

void RowBlockPool::give(char *block, size_t size)
{
    {
        std::lock_guard guard(m_lock);
        if (!m_closed && m_kept + size <= m_limit) {
            const size_t index = ClassIndex(size);
            if (index >= m_free.size())
                m_free.resize(index + 1);
            m_free[index].push_back(block);
            m_kept += size;
            return;
        }
    }
    unmap(block, size);
}

void RowBlockPool::close()
{
    std::vector<std::vector<char *>> blocks;
    {
        std::lock_guard guard(m_lock);
        m_closed = true;
        m_kept = 0;
        // The lists are emptied under the lock, so no later take can hand out a block that is
        // about to be unmapped.
        blocks = std::exchange(m_free, {});
    }
    for (size_t index = 0; index < blocks.size(); ++index)
        for (char *block : blocks[index])
            unmap(block, SmallestBlock << index);
}

size_t RowBlockPool::keptBytes() const
{
    std::lock_guard guard(m_lock);
    return m_kept;
}

char *RowBlocks::add(size_t bytes, size_t &size)
{
    // Room is made before the block is obtained, so push_back cannot throw and lose it.
    m_blocks.reserve(m_blocks.size() + 1);
    // From 32 KB up a request is rounded to a pool block, so 40,000 bytes take 65,536. The entry
    // keeps its own pool pointer, which stays right after takeFrom moves it elsewhere.
    if (m_pool && bytes >= RowBlockPool::SmallestBlock / 2) {
        size = RowBlockPool::classOf(bytes);
        char *block = m_pool->take(size);
        m_blocks.push_back({block, size, m_pool});
    } else {
        size = bytes;
        m_blocks.push_back({new char[bytes], size, nullptr});
    }
    m_bytes += size;
    return m_blocks.back().data;
}

void RowBlocks::takeFrom(RowBlocks &other)
{
    m_blocks.insert(m_blocks.end(), std::make_move_iterator(other.m_blocks.begin()),
                    std::make_move_iterator(other.m_blocks.end()));
    m_bytes += other.m_bytes;
    // Dropping the entries frees no memory, as Block has no destructor for it; the blocks now
    // belong here.
    other.m_blocks.clear();
    other.m_bytes = 0;
}

void RowBlocks::release()
{
    for (Block &b : m_blocks) {
        if (b.pool)
            b.pool->give(b.data, b.size);
        else
            delete[] b.data;
    }
    m_blocks.clear();
    m_bytes = 0;
}

} // namespace Access
