#include "fileformat/binary/noted_cell_lists.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <span>
#include <system_error>
#include <thread>

#include "core/si_owner.h"
#include "fileformat/binary/native_body_internal.h"
#include "model/shapes/place_object.h"

namespace mv {
namespace {

// Owners a thread takes at once: listing one costs a few thousand
// instructions, so a block outweighs taking it many times over.
constexpr std::size_t kBlock = 512;
// Past this many the threads wait on memory more than they list.
constexpr unsigned kMaxThreads = 8;

// Where each block of owners starts. A text block answers some of its
// shape's cells by asking the shape, so it stays in its shape's block.
std::vector<std::size_t> BlockStarts(const std::vector<FormulaOwner>& owners) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < owners.size();) {
    starts.push_back(at);
    at = std::min(at + kBlock, owners.size());
    while (at < owners.size() && owners[at].shapeOfText != nullptr) ++at;
  }
  starts.push_back(owners.size());
  return starts;
}

}  // namespace

unsigned NotedListingThreads(std::size_t owners) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t blocks = owners / kBlock;
  return static_cast<unsigned>(std::min<std::size_t>({cores, kMaxThreads, std::max<std::size_t>(blocks, 1)}));
}

std::vector<NotedCells> ListNotedCells(const std::vector<FormulaOwner>& owners, const FormulaNotes& notes,
                                       unsigned threads) {
  // The notes index their runs when first asked: asked here, they are
  // only read on the threads.
  (void)notes.Count();
  std::vector<NotedCells> listed(owners.size());
  // The placed objects whose listing made their connection cells.
  std::vector<char> madeGlue(owners.size(), 0);
  const std::vector<std::size_t> starts = BlockStarts(owners);
  std::atomic<std::size_t> nextBlock{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  const auto list = [&] {
    try {
      for (std::size_t b = nextBlock++; b + 1 < starts.size() && !failed; b = nextBlock++) {
        for (std::size_t k = starts[b]; k < starts[b + 1]; ++k) {
          CMVSIOwner& owner = *owners[k].owner;
          const auto noted = notes.Of(owner);
          if (!noted) continue;
          listed[k].noted = true;
          if (noted->empty()) continue;
          CMVPlaceObject* placed = owner.AsPlaceObject();
          const bool hadGlue = placed && placed->GetConnectCellsIfAny();
          listed[k].cells = owner.ListCellsAmong(*noted);
          madeGlue[k] = placed && !hadGlue && placed->GetConnectCellsIfAny();
        }
      }
    } catch (...) {
      // The first failure is kept; the other threads stop at their next block.
      if (!failed.exchange(true)) failure = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    try {
      for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(list);
    } catch (const std::system_error&) {
      // A thread that cannot start leaves its blocks to the others.
    }
    list();
  }
  // Removing the connection cells asks the graph, which the listing threads
  // must not: they go here, in owner order.
  for (std::size_t k = 0; k < owners.size(); ++k) {
    if (madeGlue[k]) owners[k].owner->AsPlaceObject()->RemoveGlueRecord(nullptr, true);
  }
  if (failure) std::rethrow_exception(failure);
  return listed;
}

}  // namespace mv
