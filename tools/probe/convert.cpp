// brelvo-probe convert: a picture opened through its image provider into the
// editor's tiles and saved back through the save road, as the app does.

#include "app/platform_image_decoder.h"
#include "base/files.h"
#include "base/log.h"
#include "imageio/image_provider.h"
#include "imageio/exif_block.h"
#include "imageio/save_size.h"
#include "opengl/glutils/gl_context_binding.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/gl_context.h"
#include "probe.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class ProbeBinding final : public glutils::GLContextBinding {
public:
    explicit ProbeBinding(platform::GLContext& context) : m_context(context) {}
    bool makeCurrent() override { return m_context.makeCurrent(); }
    void release() override { m_context.release(); }
    bool isCurrent() const override { return m_context.isCurrent(); }

private:
    platform::GLContext& m_context;
};

class ProbeDisplay final : public GLDisplay {
public:
    int getWidth() const override { return 1280; }
    int getHeight() const override { return 800; }
    float getScale() const override { return 1.0f; }
};

/// A host whose undo data lives in a throw-away session.
class ProbeHost final : public PhotoEditorUserInterface {
public:
    explicit ProbeHost(UndoDataManager& store) : m_store(store) {}
    const std::string& getTypeName() const override
    {
        static const std::string name = "ProbeHost";
        return name;
    }
    void serialize(SessionStorage*) override {}
    int saveUndoData(std::span<const std::uint8_t> data) override { return m_store.saveData_withLength(data); }
    std::optional<std::vector<std::uint8_t>> loadUndoData(int file) override
    {
        return m_store.mallocAndLoadDataWidthIndex_andReturnedLength(file);
    }
    void deleteUndoData(int file) override { m_store.deleteDataFileWithIndex(file); }
    std::vector<int> getAvailableSessionIds() override { return m_store.getAvailableSessionsIds(); }
    int getLastSessionId() override { return 1; }
    bool setActiveSession(int id, SessionActivation how) override { return m_store.setActiveSession(id, how); }
    std::optional<std::string> readSessionData(const std::string& name) override
    {
        return m_store.readAndMallocSessionDataWithName_andReturnedSize(name);
    }
    void writeSessionDocuments(std::vector<SessionFile> files) override { m_store.writeSessionDocuments(std::move(files)); }
    bool removeSessionDirectory(int id) override { return m_store.removeSessionDirectory(id); }

private:
    UndoDataManager& m_store;
};

/// Writes the saved bytes to exactly the output path.
class PathTarget final : public imageio::PhotoSaveTarget {
public:
    explicit PathTarget(std::filesystem::path path) : m_path(std::move(path)) {}
    std::filesystem::path writeImageData(std::span<const std::uint8_t> bytes, const std::string&, const std::string&,
                                         std::error_code& error) override
    {
        error = base::writeFileAtomically(m_path, bytes);
        return m_path;
    }

private:
    std::filesystem::path m_path;
};

class Completion final : public ImageProviderSavingDelegate {
public:
    void savingImageWithProgress(int) override {}
    void didFinishSavingImageToLibraryWithError(const std::optional<std::string>& failure) override
    {
        error = failure;
    }
    std::optional<std::string> error;
};

std::unique_ptr<ImageProvider> saverFor(const std::string& extension)
{
    if (extension == "jpg" || extension == "jpeg")
        return std::make_unique<JPGImageProvider>();
    if (extension == "png")
        return std::make_unique<PNGImageProvider>();
    if (extension == "tif" || extension == "tiff")
        return std::make_unique<TIFFImageProvider>();
    return nullptr;
}

int convert(std::span<char*> args)
{
    if (args.size() < 2 || args.size() > 3)
        return probe::refuse("usage: convert IN OUT [SIZE 0-3]");
    const std::filesystem::path in = args[0];
    const std::filesystem::path out = args[1];
    std::error_code same;
    if (std::filesystem::equivalent(in, out, same))
        return probe::refuse("the output would replace the input");
    std::string extension = out.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::unique_ptr<ImageProvider> saver = saverFor(extension);
    if (!saver)
        return probe::refuse("OUT must end in .jpg, .png or .tif");
    int sizeCode = 0;
    if (args.size() == 3) {
        sizeCode = std::atoi(args[2]);
        if (sizeCode < 0 || sizeCode > 3)
            return probe::refuse("SIZE is 0 (original) to 3 (small)");
    }

    // The refusal is the one line this command writes; the engine's own
    // log lines would only bury it.
    base::setLogSink([](base::LogLevel, std::string_view) {});

    std::string why;
    std::unique_ptr<platform::GLContext> context = platform::GLContext::create(why);
    if (!context)
        return probe::refuse("no OpenGL ES 2.0 context: " + why);
    ProbeBinding binding(*context);
    GLLock::instance().setContext(&binding);
    app::installPlatformImageDecoder();

    char pattern[] = "/tmp/brelvo-probe-XXXXXX";
    if (!mkdtemp(pattern))
        return probe::refuse("no temporary folder");
    const std::filesystem::path scratch = pattern;
    int status = 0;
    {
        UndoDataManager store(scratch);
        if (!store.setActiveSession(1, SessionActivation::KCreate))
            return probe::refuse("no undo data store");
        ProbeHost host(store);
        ProbeDisplay display;
        PhotoEditorImpl* editor = nullptr;
        {
            const GLLock::Scope gl;
            setGLESVersion(2);
            g_program_manager.loadShaders();
            editor = PhotoEditorImpl::sharedInstance();
            editor->setUserInterface(&host);
            editor->m_display = &display;
        }
        std::unique_ptr<ImageProvider> source = ImageProvider::loadImageWithFile(in, &host);
        if (!source) {
            status = probe::refuse("no provider opens " + in.string());
        } else {
            const GLLock::Scope gl;
            if (source->splitImage() != 0) {
                status = probe::refuse("cannot open " + in.string() + ": " + source->errorString());
            } else {
                editor->onNewImageLoaded(&source->m_imsplit);
                source->m_imsplit.clearIds();
            }
        }
        if (status == 0) {
            // The open photo's provider saves its own format; another format
            // gets a new provider that keeps the photo's EXIF data.
            std::unique_ptr<ImageProvider> own;
            ImageProvider* provider = source.get();
            if (source->saveFormat() != saver->saveFormat() || dynamic_cast<PasteboardImageProvider*>(source.get())) {
                saver->m_exif_data = std::move(source->m_exif_data);
                own = std::move(saver);
                provider = own.get();
            }
            const base::IntSize capped = imageio::cappedSaveSize(
                {editor->getImageWidth(), editor->getImageHeight()}, static_cast<ImageSizeType>(sizeCode));
            provider->setSaveSize({capped.width, capped.height});
            Completion completion;
            provider->setSavingDelegate(&completion);
            PathTarget target(out);
            if (!provider->save(*editor, target) || completion.error)
                status = probe::refuse("cannot save " + out.string() + ": " + completion.error.value_or("?"));
            provider->setSavingDelegate(nullptr);
        }
        {
            const GLLock::Scope gl;
            source.reset();
            PhotoEditorImpl::destroyInstance();
        }
    }
    GLLock::instance().setContext(nullptr);
    std::filesystem::remove_all(scratch, same);
    return status;
}

}  // namespace

BRELVO_PROBE_COMMAND("convert", "IN OUT [SIZE]", convert);
