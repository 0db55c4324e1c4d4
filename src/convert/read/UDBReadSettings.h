#pragma once

namespace larkspan {

// How many rows a new database reader fetches per round trip: "ReadBuffer"
// of section "DBRead" in config.ini, or of section "Unload" when "DBRead"
// gives the default; 50 without the file.
class TDBReadSettings {
public:
  static constexpr const char* kReadBufferKey = "ReadBuffer";
  static constexpr const char* kSection = "DBRead";
  static constexpr const char* kOldSection = "Unload";
  static constexpr int kDefaultReadBuffer = 50;

  static void Load();
  // The value as read.
  static int ReadBuffer();
  // What a new reader is given: ReadBuffer when it lies in 1 .. 65535, else
  // the default.
  static int FetchRows();
};

}  // namespace larkspan
