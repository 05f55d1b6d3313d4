// BlockDeflater: one zlib stream at level 9, built from bytes handed in as
// they are produced. The input is cut into blocks that worker threads
// deflate while more input arrives; each block is primed with the 32 KB
// before it (the whole deflate window) and ends on a sync flush, so the
// joined pieces are one valid stream that any inflater reads, nearly as
// small as a one-call deflate of the whole. Input of one block or less is
// deflated on the caller's thread, byte for byte as zlib's one-call
// compression at level 9 gives it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace mv {

class BlockDeflater {
 public:
  // Blocks of `blockSize` input bytes; at most `workers` threads (started
  // with the second block) besides the caller's.
  explicit BlockDeflater(std::size_t blockSize = kDefaultBlockSize, unsigned workers = DefaultWorkers());
  BlockDeflater(const BlockDeflater&) = delete;
  BlockDeflater& operator=(const BlockDeflater&) = delete;
  ~BlockDeflater();  // stops and joins the workers, also mid-stream

  void Append(const void* data, std::size_t size);
  // Deflates what is left and answers the whole zlib stream; the deflater
  // is then empty again. Throws std::bad_alloc when zlib cannot allocate.
  std::vector<std::uint8_t> Finish();

  static constexpr std::size_t kDefaultBlockSize = 256 * 1024;
  // The machine's cores less the caller's thread (none on one core).
  static unsigned DefaultWorkers();

 private:
  struct Block {
    std::vector<std::uint8_t> dictionary;  // up to 32 KB of input before the block
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> output;
    std::size_t inputSize = 0;
    std::uint32_t adler = 1;
    bool last = false;
    bool done = false;
    bool failed = false;
  };

  void Seal(bool last);
  void StartWorkers();
  void Work();
  // Takes a queued block, or null when none is queued.
  Block* Take();
  static void Compress(Block& block);  // failures are marked in the block
  static void CompressBlock(Block& block);
  void StopWorkers();

  const std::size_t m_blockSize;
  const unsigned m_maxWorkers;
  std::vector<std::unique_ptr<Block>> m_blocks;  // sealed, in input order
  std::unique_ptr<Block> m_open;
  std::vector<std::thread> m_workers;
  std::mutex m_mutex;
  std::condition_variable m_queued;    // a block was queued, or stop
  std::condition_variable m_finished;  // a block was compressed
  std::deque<Block*> m_queue;
  bool m_stop = false;
};

// zlib's deflate at level 9 of a whole buffer (blocks deflated in parallel
// when it is large).
std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> bytes);

}  // namespace mv
