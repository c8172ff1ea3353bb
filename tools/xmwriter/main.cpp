// xmcompile <score.txt> <out.xm>: compiles one of our score texts into an extended module.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/xmwriter/ScoreCompiler.h"
#include "tools/xmwriter/XmWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: xmcompile <score> <module.xm>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    const std::vector<uint8_t> bytes = tw::xm::writeXm(tw::xm::compileScore(text.str()));
    // Write beside the target and rename, so a failed run never leaves half a module.
    const std::string temp = std::string(argv[2]) + ".part";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out || std::rename(temp.c_str(), argv[2]) != 0) {
      std::cerr << argv[2] << ": cannot write\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
