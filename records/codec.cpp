// The hidden buttons that decode and encode the mode-1 record.
#include "records/record_file.h"
#include "shell/form.h"

void TForm1::lbuttonClick() {
    records::decodeScore(records::lineAt(scorebox->items, 0), recordCodec.decodedDigit, mode1Record.bestScore);
}

void TForm1::sbuttonClick() {
    std::string line;
    const bool hadLine = !scorebox->items.empty();
    if (hadLine) line = scorebox->items[0];
    const std::string before = line;
    records::encodeScore(mode1Record.bestScore, line);
    // A record too long for line 0 leaves the list alone, even an empty one.
    if (!hadLine && line == before) return;
    records::putLine(scorebox->items, 0, line);
}
