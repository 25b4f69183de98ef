// The output names of a batch run, decided on the window's thread in list order, when a picture's
// turn comes: the rules of OutputNameBook, with the pictures of the list that lie in the output
// folder protected from being written over.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "convert/output_names.h"
#include "forms/runtime/form.h"

// The file names (FileNameKey) of the listed pictures that lie in one folder. They are read from
// the list once and again only after its rows changed, so asking costs no walk through the list.
class ListedPicturesInFolder {
  public:
    ListedPicturesInFolder(forms::Control list, const std::string& folder);

    // Whether a row of the list names the file `fileName` of the folder, as the list stands now.
    bool Holds(const std::string& fileName);

  private:
    void ReadList();
    bool IsTheFolder(const std::string& folder);

    forms::Control list_;
    std::string folderKey_;
    bool read_ = false;
    std::uint64_t revision_ = 0;
    std::unordered_set<std::string> names_;
    std::unordered_map<std::string, bool>
        folders_;  // a row's folder text: whether it is the folder
};

// The name a picture is written under in the output folder.
struct HandedOutput {
    std::string name;
    bool renamed = false;  // not the name the picture asked for: another picture had it
    bool held = false;     // held in the run's names until the picture turns out not written
};

class RunOutputNames {
  public:
    RunOutputNames(forms::Control list, const std::string& outputFolder)
        : listed_(list, outputFolder) {}

    // A picture whose wanted output is its own source keeps that name and holds nothing: it is
    // skipped. Otherwise the first free name: not written earlier in the run, and not the file
    // of a picture listed for the run, which is never written over either.
    HandedOutput HandOut(bool wantedNamesSource, const std::string& wantedName);

    // The picture was not written: its name is free for the pictures after it.
    void GiveBack(const HandedOutput& output);

  private:
    ListedPicturesInFolder listed_;
    OutputNameBook book_;
};
