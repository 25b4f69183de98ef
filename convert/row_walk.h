// The walk of a batch run through the rows of the picture list, which stays open to the user while
// the run goes on: rows may be removed anywhere and added at the end meanwhile. Rows are followed
// by a key that stays with a row for as long as it is listed and is never given to another row, so
// the walk neither skips a row nor hands one out twice when an earlier row goes. No windows here.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

// The picture list as the walk sees it, row by row, as it stands at the moment of asking.
class KeyedRows {
  public:
    using Key = std::uintptr_t;  // 0: a row without a key
    virtual ~KeyedRows() = default;
    virtual int Count() const = 0;
    virtual Key KeyAt(int row) const = 0;
    // The row that holds the key now, or -1 when no row does (it was removed).
    virtual int RowWithKey(Key key) const = 0;
};

class RowWalk {
  public:
    // The row to convert next, in list order: the first row after the last row handed out that
    // is still listed, passing over rows handed out already and rows without a key; the first
    // such row at the start, and again when every row handed out has been removed. Nothing when
    // no row is left.
    std::optional<int> Next(const KeyedRows& rows);

    // Whether the row with the key was handed out.
    bool HandedOut(KeyedRows::Key key) const { return handed_.count(key) != 0; }

  private:
    std::vector<KeyedRows::Key> order_;          // keys handed out, in order
    std::unordered_set<KeyedRows::Key> handed_;  // the same keys, for look-up
};
