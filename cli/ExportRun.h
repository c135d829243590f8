#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "export/BookExport.h"

namespace novel::cli {

// What "export BOOK_ADDRESS --format epub|txt [--encoding utf-8|gbk]
// [--name NAME] [--author AUTHOR] [--convert MODE] --out FILE" asks for. The name and the
// author are bytes as given (GBK); nothing means "take them from the store".
struct ExportRequest {
    std::string address;
    ExportOptions options;
    std::optional<Text> name;
    std::optional<Text> author;
    Path out;
};

// The options of the export command, for CliArgs::Parse.
std::vector<OptionSpec> ExportOptionSpecs();

// The request from parsed arguments; false with `error` set when they do
// not make one.
bool ExportRequestFrom(const CliArgs& args, ExportRequest& request, std::string& error);

// Runs the export with progress on standard error and prints the summary
// there. Exit status: 0 every chapter exported, 1 the file was written but
// chapters are missing (listed), 2 nothing was written (the reason given).
int RunExportTo(const BookInfo& book, ChapterSequence& chapters, const ExportRequest& request);

}  // namespace novel::cli
