// Every build must give the committed golden bits: the library's outputs, and the pass counts
// and unrounded times of its searches. A failure lists each differing entry with both values,
// and names the processor the file was made on, so that another processor's last bits in a sine
// or arc tangent can be told from a fault.
#include "tavrel32.h"

#include "day_cases.h"
#include "export/trace_day.h"
#include "golden/golden_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

class Golden : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    loaded_ = readGoldenFile(TAVREL32_GOLDEN_FILE, entries_, processor_);
  }
  void SetUp() override { ASSERT_TRUE(loaded_) << "cannot read " << TAVREL32_GOLDEN_FILE; }

  // Collects differences and reports them all at the end, each with both values.
  struct Differences {
    std::ostringstream text;
    int count = 0;
    void add(std::size_t line, const GoldenEntry& g, const char* what, const std::string& want,
             const std::string& got) {
      if (++count <= 40) {
        text << "  #" << line << " " << g.name << " (" << g.date << ", " << g.longitude << ", "
             << g.latitude << ") " << what << ": golden " << want << ", this build " << got
             << "\n";
      }
    }
    void addDouble(std::size_t line, const GoldenEntry& g, const char* what, std::uint64_t want,
                   std::uint64_t got) {
      char w[64], o[64];
      std::snprintf(w, sizeof w, "%.17g [%s]", doubleOfBits(want), hexOf(want).c_str());
      std::snprintf(o, sizeof o, "%.17g [%s]", doubleOfBits(got), hexOf(got).c_str());
      add(line, g, what, w, o);
    }
    std::string report(const std::string& processor) const {
      std::ostringstream s;
      s << count << " differences from the golden file (made on: " << processor
        << "; this machine: " << processorName() << ")\n"
        << text.str();
      return s.str();
    }
  };

  static bool loaded_;
  static std::vector<GoldenEntry> entries_;
  static std::string processor_;
};

bool Golden::loaded_ = false;
std::vector<GoldenEntry> Golden::entries_;
std::string Golden::processor_;

const char* const OutputNames[3] = {"moonAge", "sunrise", "sunset"};

TEST_F(Golden, FileAgreesWithTheWorkedDays) {
  // The file was made once from the library; the table's worked values vouch for it.
  for (const DayCase& c : DayCases) {
    const GoldenEntry* found = nullptr;
    for (const GoldenEntry& g : entries_) {
      if (g.name == c.name) found = &g;
    }
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->result, c.result) << c.name;
    const double expected[3] = {c.moonAge, c.sunrise, c.sunset};
    for (int k = 0; k < 3; ++k) {
      if (expected[k] == Unpinned) {
        EXPECT_FALSE(found->outputs[k].pinned()) << c.name << " " << OutputNames[k];
      } else {
        ASSERT_TRUE(found->outputs[k].pinned()) << c.name << " " << OutputNames[k];
        EXPECT_EQ(found->outputs[k].bits, bitsOf(expected[k])) << c.name << " " << OutputNames[k];
      }
    }
  }
}

// The library as built: the double path, and the extended one wherever it falls back.
TEST_F(Golden, LibraryGivesEveryPinnedBit) {
  Differences diff;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const GoldenEntry& g = entries_[i];
    double out[3] = {Kept, Kept, Kept};
    const int result = SYUTUBOTU(g.date, g.longitude, g.latitude, &out[0], &out[1], &out[2]);
    if (result != g.result) {
      diff.add(i, g, "result", std::to_string(g.result), std::to_string(result));
    }
    for (int k = 0; k < 3; ++k) {
      if (g.outputs[k].pinned()) {
        if (bitsOf(out[k]) != g.outputs[k].bits) {
          diff.addDouble(i, g, OutputNames[k], g.outputs[k].bits, bitsOf(out[k]));
        }
      } else if (out[k] == Kept) {
        diff.add(i, g, OutputNames[k], "written (unpinned)", "not written");
      }
    }
  }
  EXPECT_EQ(diff.count, 0) << diff.report(processor_);
}

// The extended path alone, forced through the trace: its outputs, and how its searches ended.
TEST_F(Golden, ExtendedPathGivesThePinnedBitsPassesAndHours) {
  Differences diff;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const GoldenEntry& g = entries_[i];
    double out[3] = {Kept, Kept, Kept};
    tavrel::DayTrace trace;
    const int result =
        tavrel::traceDay(g.date, g.longitude, g.latitude, &out[0], &out[1], &out[2], trace);
    if (result != g.result) {
      diff.add(i, g, "extended result", std::to_string(g.result), std::to_string(result));
    }
    for (int k = 0; k < 3; ++k) {
      if (g.outputs[k].pinned() && bitsOf(out[k]) != g.outputs[k].bits) {
        diff.addDouble(i, g, OutputNames[k], g.outputs[k].bits, bitsOf(out[k]));
      }
    }
    const tavrel::EventTrace* events[2] = {&trace.sunrise, &trace.sunset};
    const char* const names[2] = {"sunrise passes", "sunset passes"};
    const char* const hourNames[2] = {"sunrise hours", "sunset hours"};
    for (int k = 0; k < 2; ++k) {
      const bool unsettledSlot = g.outputs[k + 1].state == GoldenValue::Unpinned;
      if (!unsettledSlot && events[k]->passes != g.passes[k]) {
        diff.add(i, g, names[k], std::to_string(g.passes[k]), std::to_string(events[k]->passes));
      }
      if (g.hours[k].pinned() && bitsOf(events[k]->hours) != g.hours[k].bits) {
        diff.addDouble(i, g, hourNames[k], g.hours[k].bits, bitsOf(events[k]->hours));
      }
    }
  }
  EXPECT_EQ(diff.count, 0) << diff.report(processor_);
}

}  // namespace
