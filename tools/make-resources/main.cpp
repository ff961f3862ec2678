// Draws the pictures and synthesises the sounds that the program ships, into the resources
// folder given as the first argument. A second argument names a PNG file that receives a
// preview sheet of the written pictures.
#include <QGuiApplication>
#include <cstdio>

#include "art_writer.h"
#include "flag_art.h"
#include "icon_art.h"
#include "list_images_art.h"
#include "preview_sheet.h"
#include "splash_art.h"
#include "toolbar_art.h"
#include "wav_synth.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RESOURCES_DIR [PREVIEW_PNG]\n", argv[0]);
        return 2;
    }
    using namespace vantrel::art;
    const QString root = QString::fromLocal8Bit(argv[1]);
    ArtWriter writer(root);
    ToolbarArt(writer).WriteAll();
    ListImagesArt(writer).WriteAll();
    SplashArt(writer).WriteAll();
    IconArt(writer).WriteAll();
    FlagArt(writer).WriteAll();
    writer.SaveBytes("Sounds/Start.wav", WavSynth::ToWav(WavSynth::StartChime()));
    writer.SaveBytes("Sounds/NewMp3Found.wav", WavSynth::ToWav(WavSynth::FoundBlip()));
    if (argc > 2 && !PreviewSheet(root).Compose().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write the preview %s\n", argv[2]);
        return 1;
    }
    return writer.Ok() ? 0 : 1;
}
