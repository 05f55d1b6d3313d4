#include "exchange/export/block_deflater.h"

#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace mv {

namespace {

constexpr std::size_t kWindow = 32768;  // deflate's history: what a block is primed with
constexpr unsigned kMaxWorkers = 8;
constexpr int kLevel = 9;

struct DeflateStream {
  z_stream z{};
  bool open = false;
  ~DeflateStream() {
    if (open) deflateEnd(&z);
  }
};

}  // namespace

unsigned BlockDeflater::DefaultWorkers() {
  // The cores this process may run on (a CPU set or container may allow
  // fewer than the machine has).
  unsigned cores = std::thread::hardware_concurrency();
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = static_cast<unsigned>(CPU_COUNT(&allowed));
  return cores > 1 ? std::min(cores - 1, kMaxWorkers) : 0;
}

BlockDeflater::BlockDeflater(std::size_t blockSize, unsigned workers)
    : m_blockSize(std::max<std::size_t>(blockSize, 1)), m_maxWorkers(workers) {}

BlockDeflater::~BlockDeflater() { StopWorkers(); }

void BlockDeflater::Append(const void* data, std::size_t size) {
  const auto* in = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    if (!m_open) {
      m_open = std::make_unique<Block>();
      m_open->input.reserve(m_blockSize);
    }
    const std::size_t n = std::min(size, m_blockSize - m_open->input.size());
    m_open->input.insert(m_open->input.end(), in, in + n);
    in += n;
    size -= n;
    if (m_open->input.size() == m_blockSize) Seal(false);
  }
}

// Queues the open block (an empty one when none is open) and primes the next
// with the window of input before it.
void BlockDeflater::Seal(bool last) {
  if (!m_open) m_open = std::make_unique<Block>();
  m_open->last = last;
  std::vector<std::uint8_t> history;
  if (!last) {
    // The next block's window: the tail of this block, topped up from this
    // block's own window when the block is shorter than deflate's history.
    const std::vector<std::uint8_t>& before = m_open->dictionary;
    const std::vector<std::uint8_t>& input = m_open->input;
    const std::size_t fromInput = std::min(input.size(), kWindow);
    const std::size_t fromBefore = std::min(before.size(), kWindow - fromInput);
    history.reserve(fromBefore + fromInput);
    history.insert(history.end(), before.end() - static_cast<std::ptrdiff_t>(fromBefore), before.end());
    history.insert(history.end(), input.end() - static_cast<std::ptrdiff_t>(fromInput), input.end());
  }
  Block* block = m_open.get();
  {
    std::lock_guard lock(m_mutex);
    m_blocks.push_back(std::move(m_open));
    // A lone block is deflated by Finish on the caller's thread.
    if (!last || m_blocks.size() > 1) m_queue.push_back(block);
  }
  if (!last) {
    m_open = std::make_unique<Block>();
    m_open->dictionary = std::move(history);
    m_open->input.reserve(m_blockSize);
    if (m_workers.empty() && m_maxWorkers > 0) StartWorkers();
    m_queued.notify_one();
  }
}

void BlockDeflater::StartWorkers() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = false;
  }
  for (unsigned i = 0; i < m_maxWorkers; ++i) m_workers.emplace_back([this] { Work(); });
}

void BlockDeflater::StopWorkers() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_queued.notify_all();
  for (std::thread& worker : m_workers) worker.join();
  m_workers.clear();
}

BlockDeflater::Block* BlockDeflater::Take() {
  if (m_queue.empty()) return nullptr;
  Block* block = m_queue.front();
  m_queue.pop_front();
  return block;
}

void BlockDeflater::Work() {
  for (;;) {
    Block* block = nullptr;
    {
      std::unique_lock lock(m_mutex);
      m_queued.wait(lock, [&] { return m_stop || !m_queue.empty(); });
      if (m_stop) return;
      block = Take();
    }
    Compress(*block);
    {
      std::lock_guard lock(m_mutex);
      block->done = true;
    }
    m_finished.notify_all();
  }
}

void BlockDeflater::Compress(Block& block) {
  try {
    CompressBlock(block);
  } catch (const std::bad_alloc&) {  // a worker must not throw; Finish reports it
    block.failed = true;
  }
}

// Raw deflate of one block: primed with its window, ended by a sync flush
// (the last one by the final block) so that the pieces join into one stream.
void BlockDeflater::CompressBlock(Block& block) {
  DeflateStream stream;
  if (deflateInit2(&stream.z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    block.failed = true;
    return;
  }
  stream.open = true;
  if (!block.dictionary.empty() &&
      deflateSetDictionary(&stream.z, block.dictionary.data(), static_cast<uInt>(block.dictionary.size())) != Z_OK) {
    block.failed = true;
    return;
  }
  block.adler = static_cast<std::uint32_t>(adler32(1, block.input.data(), static_cast<uInt>(block.input.size())));
  block.inputSize = block.input.size();
  const int flush = block.last ? Z_FINISH : Z_SYNC_FLUSH;
  // The bound covers a final block; a sync flush may need a few bytes more,
  // which the loop grows the buffer for.
  block.output.resize(deflateBound(&stream.z, static_cast<uLong>(block.input.size())) + 16);
  stream.z.next_in = block.input.data();
  stream.z.avail_in = static_cast<uInt>(block.input.size());
  std::size_t used = 0;
  for (;;) {
    stream.z.next_out = block.output.data() + used;
    stream.z.avail_out = static_cast<uInt>(block.output.size() - used);
    const int result = deflate(&stream.z, flush);
    used = block.output.size() - stream.z.avail_out;
    if (result == Z_STREAM_END || (result == Z_OK && !block.last && stream.z.avail_out > 0)) break;
    if (result != Z_OK && result != Z_BUF_ERROR) {
      block.failed = true;
      return;
    }
    block.output.resize(block.output.size() * 2);
  }
  block.output.resize(used);
  // What the next block needs of this one went into its window at sealing.
  std::vector<std::uint8_t>().swap(block.input);
  std::vector<std::uint8_t>().swap(block.dictionary);
}

std::vector<std::uint8_t> BlockDeflater::Finish() {
  Seal(true);
  m_queued.notify_one();
  // The caller's thread compresses too, then waits for the blocks still in
  // the workers' hands.
  for (;;) {
    Block* block = nullptr;
    {
      std::lock_guard lock(m_mutex);
      block = Take();
    }
    if (!block) break;
    Compress(*block);
    {
      std::lock_guard lock(m_mutex);
      block->done = true;
    }
  }
  if (m_blocks.size() == 1) {
    Compress(*m_blocks.front());
    m_blocks.front()->done = true;
  }
  {
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [&] {
      return std::all_of(m_blocks.begin(), m_blocks.end(), [](const auto& b) { return b->done; });
    });
  }
  StopWorkers();

  std::vector<std::unique_ptr<Block>> blocks = std::move(m_blocks);
  m_blocks.clear();
  m_queue.clear();
  std::size_t total = 6;
  for (const auto& block : blocks) {
    if (block->failed) throw std::bad_alloc();
    total += block->output.size();
  }
  std::vector<std::uint8_t> out;
  out.reserve(total);
  // The zlib header zlib writes for level 9: deflate, 32 KB window, no
  // dictionary, best compression.
  out.push_back(0x78);
  out.push_back(0xDA);
  uLong adler = 1;
  for (const auto& block : blocks) {
    out.insert(out.end(), block->output.begin(), block->output.end());
    adler = adler32_combine(adler, block->adler, static_cast<z_off_t>(block->inputSize));
  }
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(adler >> shift));
  return out;
}

std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> bytes) {
  BlockDeflater deflater;
  deflater.Append(bytes.data(), bytes.size());
  return deflater.Finish();
}

}  // namespace mv
