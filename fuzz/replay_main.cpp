// Runs the fuzz target over the files and directories on the command line, for CTest builds
// without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Each input is read whole and passed once to the linked target, whose broken invariants end the
// process by abort, so reaching the final count means none fired.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int replayFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from parsing as a function declaration.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int inputs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      // Not recursive: files in subdirectories are skipped, and the order is unspecified.
      for (const auto& entry : std::filesystem::directory_iterator(p)) {
        if (entry.is_regular_file()) inputs += replayFile(entry.path());
      }
    } else {
      inputs += replayFile(p);
    }
  }
  std::printf("replayed %d inputs\n", inputs);
  // An empty directory fails the test instead of passing with nothing replayed.
  return inputs > 0 ? 0 : 1;
}
