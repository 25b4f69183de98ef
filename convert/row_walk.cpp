#include "convert/row_walk.h"

std::optional<int> RowWalk::Next(const KeyedRows& rows) {
    // A removed row never comes back, so it is dropped from the walk for good.
    int after = -1;
    while (!order_.empty()) {
        after = rows.RowWithKey(order_.back());
        if (after >= 0) break;
        order_.pop_back();
    }
    for (int row = after + 1; row < rows.Count(); ++row) {
        const KeyedRows::Key key = rows.KeyAt(row);
        // A row without a key could not be told from the rows around it once they move; the
        // picture list gives every row it adds a key, so such a row is none of its pictures.
        if (key == 0 || handed_.count(key) != 0) continue;
        order_.push_back(key);
        handed_.insert(key);
        return row;
    }
    return std::nullopt;
}
