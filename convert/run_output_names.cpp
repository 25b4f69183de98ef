/*
 * Hands out a batch run's output names. OutputNameBook decides each name, and it checks candidates
 * against ListedPicturesInFolder. That class keeps the file names of the listed rows whose folder
 * is the output folder. It reads them again only when the list's RowsRevision has moved, and it
 * caches the answer for each folder text. GiveBack releases a name only if HandOut marked it held.
 */
#include "convert/run_output_names.h"

#include "base/path_rules.h"
#include "convert/picture_files.h"

ListedPicturesInFolder::ListedPicturesInFolder(forms::Control list, const std::string& folder)
    : list_(list), folderKey_(FolderKey(folder)) {}

bool ListedPicturesInFolder::Holds(const std::string& fileName) {
    // The first call always reads the list, because read_ starts false even if the revision
    // happens to equal the initial 0.
    if (!read_ || list_.RowsRevision() != revision_) ReadList();
    return names_.count(FileNameKey(fileName)) != 0;
}

void ListedPicturesInFolder::ReadList() {
    revision_ = list_.RowsRevision();
    read_ = true;
    names_.clear();
    for (int row = 0; row < list_.RowCount(); ++row) {
        // Column 1 gives the row's folder and column 0 its file name; only rows whose folder
        // matches add a name.
        if (IsTheFolder(list_.CellText(row, 1))) names_.insert(FileNameKey(list_.CellText(row, 0)));
    }
}

bool ListedPicturesInFolder::IsTheFolder(const std::string& folder) {
    // Most rows share a few folders: each folder's full path is worked out once.
    const auto known = folders_.find(folder);
    if (known != folders_.end()) return known->second;
    const bool same = IsSameFilePath(FolderKey(folder), folderKey_);
    folders_.emplace(folder, same);
    return same;
}

HandedOutput RunOutputNames::HandOut(bool wantedNamesSource, const std::string& wantedName) {
    if (wantedNamesSource) return {wantedName};
    const std::string name =
        book_.Claim(wantedName, [this](const std::string& n) { return listed_.Holds(n); });
    // Renamed means the book returned a different name than asked; held is set so GiveBack
    // releases it, unlike the skipped case above, whose held stays false.
    return {name, name != wantedName, true};
}

void RunOutputNames::GiveBack(const HandedOutput& output) {
    if (output.held) book_.Release(output.name);
}
