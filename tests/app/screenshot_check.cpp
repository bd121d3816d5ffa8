// screenshot_check FILE...: each PNG shows something (is not blank) and no
// two of them are the same picture. One line per finding; exit 1 on any.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/png_file.hpp"
#include "tests/app/screenshot_judge.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_check FILE...\n");
        // Wrong usage has its own exit code, apart from the 1 for findings and unreadable files.
        return 2;
    }
    std::vector<engine::sdl::FrameImage> images;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        std::string error;
        std::optional<engine::sdl::FrameImage> image = engine::sdl::ReadPng(argv[i], error);
        if (!image) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            // An unreadable file ends the run before any pair is compared, whereas a blank one
            // only clears ok, so the remaining findings are still printed.
            return 1;
        }
        const double share = app::test::ContentShare(*image);
        std::printf("%s: %dx%d, %.2f%% apart from the commonest colour\n", argv[i], image->width, image->height,
                    share * 100.0);
        if (app::test::Blank(*image)) {
            std::fprintf(stderr, "%s is blank\n", argv[i]);
            ok = false;
        }
        // Blank pictures are kept too, so images[k] always belongs to argv[k + 1], which the pair
        // loop relies on for names.
        images.push_back(std::move(*image));
    }
    for (size_t a = 0; a < images.size(); ++a) {
        // Starting at a + 1 takes each pair once and no picture with itself: three files give
        // three comparisons.
        for (size_t b = a + 1; b < images.size(); ++b) {
            const double share = app::test::DifferenceShare(images[a], images[b]);
            std::printf("%s and %s: %.2f%% of the pixels differ\n", argv[a + 1], argv[b + 1], share * 100.0);
            if (app::test::SamePicture(images[a], images[b])) {
                std::fprintf(stderr, "%s and %s are the same picture\n", argv[a + 1], argv[b + 1]);
                ok = false;
            }
        }
    }
    return ok ? 0 : 1;
}
