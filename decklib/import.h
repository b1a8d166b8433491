// A deck from picture files named on the command line or dropped on the
// window: one folder, whose pictures are taken in natural name order and
// which names the deck, or loose files in the order given ("My pictures
// N"). Files are read and decoded on every core, up to four, in batches of
// what is still missing, so a thousand files cost no more than the twenty
// used. A folder with a pairs file (pairs_file.h) makes a deck of the pairs
// it describes instead, and a spreadsheet given alone (a .csv file) a deck
// of word pairs named after it. Desktop only.
#pragma once

#include <string>
#include <vector>

#include "deck_maker.h"

struct ImportPlan {
    std::vector<std::string> files;   // paths, in deck order
    std::vector<std::string> labels;  // what messages call each
    std::string name;                 // the folder's name; "" for loose files
    std::string pairsFile;            // set: the deck is the pairs this file describes
    std::vector<std::string> pictures;  // beside it: the names of the folder's files
    std::vector<std::string> notes;   // what was passed over, and why
    std::string problem;              // why there is nothing to read
};
ImportPlan PlanImport(const std::vector<std::string>& paths);

// Everything: plan, read, decode, make. request.name is taken from the plan.
DeckReport ImportDeck(const std::vector<std::string>& paths, DeckRequest request);
