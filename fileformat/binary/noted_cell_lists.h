// The cells noted while a drawing's owners were read, each owner's listed
// as OwnCellsAmong lists them, on several threads: listing reads only the
// owner's own cells, and a drawing's hundred thousand owners made it a
// large part of bringing the formulas to life.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class CMVProperty;

namespace mv {

class FormulaNotes;
struct FormulaOwner;

struct NotedCells {
  bool noted = false;  // the owner was read watched: `cells` are its noted cells
  std::vector<std::pair<CMVProperty*, int>> cells;
};

// How many threads list a drawing of `owners` owners: one (none started)
// below a thousand or so, or on one core.
unsigned NotedListingThreads(std::size_t owners);

// Each of `owners`' noted cells, by its place in `owners`, on `threads`
// threads (the caller's among them): what OwnCellsAmong gives for the
// owner's noted cells. The connection cells the listing makes for a placed
// object that had none are gone again before it returns, in owner order,
// before any formula is bound, as they were after its own listing.
std::vector<NotedCells> ListNotedCells(const std::vector<FormulaOwner>& owners, const FormulaNotes& notes,
                                       unsigned threads);

}  // namespace mv
