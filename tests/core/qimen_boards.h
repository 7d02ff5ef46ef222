#pragma once
// The three reference boards of the rotating-plate method, shared by the pure
// and the end-to-end Qimen tests: per palace earth / heaven / star / door / god
// (the centre has its earth stem only).

#include <map>
#include <ostream>
#include <string>

namespace tarnel::qimen::testing {

struct PalaceExpect {
    std::string earth, heaven, star, door, god;
};

struct BoardExpect {
    const char* name;
    std::string term, day, hour;
    std::string dunJu, zhiFu, zhiShi, xunHead, fuShouGan, shiGan;
    int startPalace;
    std::string horse;
    std::map<int, PalaceExpect> palaces;
};

// Shown by the test framework in place of the raw bytes of a row.
inline void PrintTo(const BoardExpect& board, std::ostream* os) { *os << board.name; }

inline const BoardExpect kReferenceBoards[] = {
    {"冬至 甲子日 丙寅时",
     "冬至",
     "甲子",
     "丙寅",
     "阳遁1局",
     "天蓬",
     "休门",
     "甲子",
     "戊",
     "丙",
     8,
     "申",
     {{4, {"辛", "庚", "天冲", "生门", "太阴"}},
      {9, {"乙", "辛", "天辅", "伤门", "六合"}},
      {2, {"己", "乙", "天英", "杜门", "白虎"}},
      {3, {"庚", "丙", "天任", "休门", "螣蛇"}},
      {5, {"壬", "", "", "", ""}},
      {7, {"丁", "己壬", "芮禽", "景门", "玄武"}},
      {8, {"丙", "戊", "天蓬", "开门", "值符"}},
      {1, {"戊", "癸", "天心", "惊门", "九天"}},
      {6, {"癸", "丁", "天柱", "死门", "九地"}}}},
    {"立春 己巳日 壬申时",
     "立春",
     "己巳",
     "壬申",
     "阳遁5局",
     "天禽",
     "死门",
     "甲子",
     "戊",
     "壬",
     9,
     "寅",
     {{4, {"乙", "壬", "天英", "死门", "九天"}},
      {9, {"壬", "丁戊", "芮禽", "惊门", "值符"}},
      {2, {"丁", "庚", "天柱", "开门", "螣蛇"}},
      {3, {"丙", "乙", "天辅", "景门", "九地"}},
      {5, {"戊", "", "", "", ""}},
      {7, {"庚", "己", "天心", "休门", "太阴"}},
      {8, {"辛", "丙", "天冲", "杜门", "玄武"}},
      {1, {"癸", "辛", "天任", "伤门", "白虎"}},
      {6, {"己", "癸", "天蓬", "生门", "六合"}}}},
    {"夏至 甲子日 庚午时",
     "夏至",
     "甲子",
     "庚午",
     "阴遁9局",
     "天英",
     "景门",
     "甲子",
     "戊",
     "庚",
     7,
     "申",
     {{4, {"癸", "己", "天任", "死门", "六合"}},
      {9, {"戊", "丁", "天冲", "惊门", "太阴"}},
      {2, {"丙", "癸", "天辅", "开门", "螣蛇"}},
      {3, {"丁", "乙", "天蓬", "景门", "白虎"}},
      {5, {"壬", "", "", "", ""}},
      {7, {"庚", "戊", "天英", "休门", "值符"}},
      {8, {"己", "辛", "天心", "杜门", "玄武"}},
      {1, {"乙", "庚", "天柱", "伤门", "九地"}},
      {6, {"辛", "丙壬", "芮禽", "生门", "九天"}}}},
};

}  // namespace tarnel::qimen::testing
