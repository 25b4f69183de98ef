// The names a batch run writes its pictures under, so that no two pictures of one run end up in
// one file: the first picture to be handed a name keeps it, and a later one that would be written
// under a name already taken gets the first free name of the form "a(2).jpg", "a(3).jpg", ...
//
// Every picture of a run goes into the one output folder, so names are compared, not paths. They
// are compared as Windows compares file names: letter case is ignored, ASCII and the double-byte
// letters of code page 936 alike, and a trail byte is never taken for a letter. No windows here.
#pragma once

#include <functional>
#include <string>
#include <unordered_set>

// The form in which two names that Windows takes for the same file are equal byte for byte:
// ASCII letters and the letters of code page 936 that have a case (full-width Latin, Greek,
// Cyrillic, Roman numerals) in upper case; every other character as it is.
std::string FileNameKey(const std::string& name);

// Whether two file names name the same file in one folder.
bool IsSameFileName(const std::string& a, const std::string& b);

// `fileName` with "(number)" put before its extension: "a.jpg" with 2 gives "a(2).jpg",
// "a.b.jpg" gives "a.b(2).jpg"; a name without a "." gets it at its end: "README(2)".
std::string NumberedFileName(const std::string& fileName, int number);

// The output names of one run, handed out on the GUI thread in list order, before each picture's
// conversion starts.
//
// A name is held from the moment a picture is handed it until that picture turns out not to be
// written (not loadable, not saved, skipped): then it is given back, and the next picture that
// wants it gets it. So a name counts as taken exactly when a picture of the run was written under
// it earlier, or is being written under it now.
class OutputNameBook {
  public:
    // Whether a name must not be handed out besides those this book holds (for example the name
    // of a picture the run reads). Asked about the wanted name and each numbered one in turn.
    using Protected = std::function<bool(const std::string& fileName)>;

    // The name the next picture is written under: `wanted` when it is free, else the first free
    // NumberedFileName of it from 2 up. The name is held from now on.
    std::string Claim(const std::string& wanted, const Protected& isProtected);

    // The picture handed `name` was not written: the name is free again.
    void Release(const std::string& name);

    // Whether a picture of the run holds the name.
    bool Holds(const std::string& name) const;

  private:
    std::unordered_set<std::string> held_;  // FileNameKey of each name held
};
