// PNG encoding: our writer against libpng at its default settings (zlib level 6, adaptive
// filters), the same pixels in memory. Prints time and size ratios at the end: ours on one
// thread against libpng by CPU time, ours on every processor against libpng by wall time. With
// --corpus=DIR (see scripts/make-corpus) the images are the PNG files of DIR (real screenshots
// and photographs); without it, generated ones.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Depth.h"
#include "PngWriter.h"
#include "Quantize.h"
#include "SyntheticImages.h"

namespace {

using imgctl::Image;

struct TestImage {
  const char* name;
  Image img;
};

std::string g_corpus;
std::vector<std::string> g_names;

// A PNG file as a 32-bit screen-copy-like image (B,G,R,X, no alpha).
bool ReadPng(const std::string& file, Image& img) {
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_strip_alpha(png);
  png_set_bgr(png);
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  int w = static_cast<int>(png_get_image_width(png, info)), h = static_cast<int>(png_get_image_height(png, info));
  if (!imgctl::Allocate(img, w, h, 32)) longjmp(png_jmpbuf(png), 1);
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = img.Row(y);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

std::vector<TestImage>& Images() {
  static std::vector<TestImage> images = [] {
    std::vector<TestImage> v;
    if (!g_corpus.empty()) {
      std::vector<std::string> files;
      for (const auto& e : std::filesystem::directory_iterator(g_corpus))
        if (e.path().extension() == ".png") files.push_back(e.path().string());
      std::sort(files.begin(), files.end());
      for (const std::string& file : files) {
        Image img;
        if (!ReadPng(file, img)) {
          std::fprintf(stderr, "cannot read %s\n", file.c_str());
          std::exit(1);
        }
        g_names.push_back(std::filesystem::path(file).stem().string());
        v.push_back({g_names.back().c_str(), std::move(img)});
      }
      for (size_t i = 0; i < v.size(); ++i) v[i].name = g_names[i].c_str();
      return v;
    }
    v.push_back({"screenshot 1920x1080", imgctl::testing::Screenshot(1920, 1080)});
    v.push_back({"screenshot 3840x2160", imgctl::testing::Screenshot(3840, 2160)});
    v.push_back({"rich screenshot 1920x1080", imgctl::testing::RichScreenshot(1920, 1080)});
    v.push_back({"photo 1920x1080", imgctl::testing::Photo(1920, 1080)});
    return v;
  }();
  return images;
}

void Append(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// What a screenshot tool gets from libpng without tuning: RGB rows, every default.
bool LibpngDefault(const Image& img, std::vector<uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> row(static_cast<size_t>(img.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, Append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  int bpp = img.bpp / 8;
  for (int y = 0; y < img.height; ++y) {
    const uint8_t* s = img.Row(y);
    for (int x = 0; x < img.width; ++x) {
      row[3 * x] = s[bpp * x + 2];
      row[3 * x + 1] = s[bpp * x + 1];
      row[3 * x + 2] = s[bpp * x];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::map<std::string, double> g_size;

imgctl::PngOptions Threads(int threads) {
  imgctl::PngOptions options;
  options.threads = threads;
  return options;
}

// One thread: compared by CPU time.
void BM_Ours(benchmark::State& state) {
  const TestImage& t = Images()[static_cast<size_t>(state.range(0))];
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out.clear();
    if (!imgctl::EncodePng(t.img, Threads(1), out)) state.SkipWithError("encode failed");
  }
  g_size[std::string("ours/") + t.name] = static_cast<double>(out.size());
  state.SetLabel(t.name);
  state.counters["bytes"] = static_cast<double>(out.size());
}

// One thread per processor, as the program writes: compared by wall time.
void BM_OursThreaded(benchmark::State& state) {
  const TestImage& t = Images()[static_cast<size_t>(state.range(0))];
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out.clear();
    if (!imgctl::EncodePng(t.img, Threads(0), out)) state.SkipWithError("encode failed");
  }
  g_size[std::string("threaded/") + t.name] = static_cast<double>(out.size());
  state.SetLabel(t.name);
  state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_Libpng(benchmark::State& state) {
  const TestImage& t = Images()[static_cast<size_t>(state.range(0))];
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out.clear();
    if (!LibpngDefault(t.img, out)) state.SkipWithError("libpng failed");
  }
  g_size[std::string("libpng/") + t.name] = static_cast<double>(out.size());
  state.SetLabel(t.name);
  state.counters["bytes"] = static_cast<double>(out.size());
}

// The screenshot written at 8 bits: depth conversion (exact colours) plus the writer.
void BM_Ours8Bit(benchmark::State& state) {
  const TestImage& t = Images()[static_cast<size_t>(state.range(0))];
  std::vector<uint8_t> out;
  for (auto _ : state) {
    Image copy = t.img;
    imgctl::ConvertTo8(copy, imgctl::kTo8ExactFirst | imgctl::kTo8Dither);
    out.clear();
    imgctl::EncodePng(copy, false, out);
  }
  state.SetLabel(t.name);
}

// libpng reads our file back from memory; true when every pixel matches the source.
bool LibpngReadsBackExactly(const std::vector<uint8_t>& file, const Image& src) {
  png_image pi{};
  pi.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&pi, file.data(), file.size())) return false;
  pi.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(pi));
  if (!png_image_finish_read(&pi, nullptr, px.data(), 0, nullptr)) return false;
  if (static_cast<int>(pi.width) != src.width || static_cast<int>(pi.height) != src.height) return false;
  for (int y = 0; y < src.height; ++y) {
    const uint8_t* a = px.data() + static_cast<size_t>(y) * pi.width * 4;
    for (int x = 0; x < src.width; ++x) {
      imgctl::Bgra c = imgctl::PixelAt(src, src.Row(y), x);
      if (a[4 * x] != c.b || a[4 * x + 1] != c.g || a[4 * x + 2] != c.r || a[4 * x + 3] != c.a) return false;
    }
  }
  return true;
}

// Keeps every run's time so the ratios can be printed after the console table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate) continue;
      // "BM_Ours/0/min_time:0.500/repeats:5" -> "BM_Ours/0". The fastest repetition of each: the
      // repetitions of ours and libpng's are interleaved, so a slow spell of the shared machine
      // cannot fall on one side only.
      std::string name = r.benchmark_name();
      const std::string key = name.substr(0, name.find('/', name.find('/') + 1));
      Keep(times_, key, r.GetAdjustedCPUTime());
      Keep(wall_, key, r.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\n%-28s %8s %8s %8s %8s %8s %8s %8s %8s  %s\n", "image", "ours cpu", "png cpu", "cpu ratio",
                "thr wall", "png wall", "wall ratio", "size", "thr size", "libpng reads back");
    double sumOurs = 0, sumRef = 0, sumSo = 0, sumSr = 0, sumWall = 0, sumRefWall = 0;
    for (size_t i = 0; i < Images().size(); ++i) {
      const char* name = Images()[i].name;
      std::string k = "/";
      k += std::to_string(i);
      auto ours = times_.find("BM_Ours" + k);
      auto ref = times_.find("BM_Libpng" + k);
      auto thr = wall_.find("BM_OursThreaded" + k);
      auto refWall = wall_.find("BM_Libpng" + k);
      if (ours == times_.end() || ref == times_.end() || thr == wall_.end()) continue;
      double so = g_size[std::string("ours/") + name], sr = g_size[std::string("libpng/") + name];
      double st = g_size[std::string("threaded/") + name];
      bool exact = true;
      for (int threads : {1, 0}) {
        std::vector<uint8_t> file;
        imgctl::EncodePng(Images()[i].img, Threads(threads), file);
        exact = exact && LibpngReadsBackExactly(file, Images()[i].img);
      }
      // Sizes: ours single-threaded / libpng, ours threaded / ours single-threaded.
      std::printf("%-28s %8.1f %8.1f %8.3f %8.1f %8.1f %8.3f %8.4f %8.4f  %s\n", name, ours->second, ref->second,
                  ours->second / ref->second, thr->second, refWall->second, thr->second / refWall->second, so / sr,
                  st / so, exact ? "exact" : "MISMATCH");
      sumOurs += ours->second;
      sumRef += ref->second;
      sumWall += thr->second;
      sumRefWall += refWall->second;
      sumSo += so;
      sumSr += sr;
    }
    std::printf("%-28s %8.1f %8.1f %8.3f %8.1f %8.1f %8.3f %8.3f\n", "whole set", sumOurs, sumRef, sumOurs / sumRef,
                sumWall, sumRefWall, sumWall / sumRefWall, sumSo / sumSr);
    if (!g_corpus.empty()) return;
    for (size_t i = 0; i < 2; ++i) {
      Image copy = Images()[i].img;
      imgctl::ConvertTo8(copy, imgctl::kTo8ExactFirst | imgctl::kTo8Dither);
      bool exact = true;
      for (int y = 0; y < copy.height && exact; ++y)
        for (int x = 0; x < copy.width; ++x)
          if (!(imgctl::PixelAt(copy, copy.Row(y), x) == imgctl::PixelAt(Images()[i].img, Images()[i].img.Row(y), x))) {
            exact = false;
            break;
          }
      std::printf("%s at 8 bits: %zu colours, %s\n", Images()[i].name, copy.palette.size(),
                  exact ? "every pixel unchanged" : "COLOURS CHANGED");
    }
  }

 private:
  static void Keep(std::map<std::string, double>& m, const std::string& key, double t) {
    auto [it, added] = m.emplace(key, t);
    if (!added && t < it->second) it->second = t;
  }

  std::map<std::string, double> times_;
  std::map<std::string, double> wall_;
};

}  // namespace

int main(int argc, char** argv) {
  // --corpus=DIR: our own flag, taken out before the benchmark library sees the arguments.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--corpus=", 9) == 0) g_corpus = argv[i] + 9;
    else argv[kept++] = argv[i];
  }
  // Repetitions in random order unless the command line says otherwise (later flags win).
  std::vector<char*> args(argv, argv + kept);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&argc, args.data());
  const int n = static_cast<int>(Images().size());
  constexpr int kRepetitions = 5;
  for (int i = 0; i < n; ++i)
    benchmark::RegisterBenchmark("BM_Ours", BM_Ours)->Arg(i)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(kRepetitions);
  for (int i = 0; i < n; ++i)
    benchmark::RegisterBenchmark("BM_OursThreaded", BM_OursThreaded)->Arg(i)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime()->Repetitions(kRepetitions);
  for (int i = 0; i < n; ++i)
    benchmark::RegisterBenchmark("BM_Libpng", BM_Libpng)->Arg(i)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(kRepetitions);
  if (g_corpus.empty())
    benchmark::RegisterBenchmark("BM_Ours8Bit", BM_Ours8Bit)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
