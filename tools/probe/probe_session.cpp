#include "probe_session.h"

#include "app/platform_image_decoder.h"
#include "base/files.h"
#include "base/log.h"
#include "imageio/exif_block.h"
#include "imageio/save_size.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "resources/bundle.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace probe {

namespace {

constexpr std::size_t kBundleFileLimit = 64u << 20;

/// Writes the saved bytes to exactly the output path.
class PathTarget final : public imageio::PhotoSaveTarget {
public:
    explicit PathTarget(std::filesystem::path path) : m_path(std::move(path)) {}
    std::filesystem::path writeImageData(const base::ByteSource& bytes, const std::string&, const std::string&,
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

std::unique_ptr<ImageProvider> saverForExtension(const std::string& extension)
{
    if (extension == "jpg" || extension == "jpeg")
        return std::make_unique<JPGImageProvider>();
    if (extension == "png")
        return std::make_unique<PNGImageProvider>();
    if (extension == "tif" || extension == "tiff")
        return std::make_unique<TIFFImageProvider>();
    return nullptr;
}

}  // namespace

std::unique_ptr<ImageProvider> saverFor(const std::filesystem::path& out)
{
    std::string extension = out.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return saverForExtension(extension);
}

bool saveDocument(ProbeSession& session, ImageProvider& source, const std::filesystem::path& out, std::string& why,
                  int sizeCode)
{
    std::unique_ptr<ImageProvider> saver = saverFor(out);
    if (!saver) {
        why = "OUT must end in .jpg, .png or .tif";
        return false;
    }
    PhotoEditorImpl& editor = session.editor();
    // The open photo's provider saves its own format; another format gets a
    // new provider that keeps the photo's EXIF data.
    std::unique_ptr<ImageProvider> own;
    ImageProvider* provider = &source;
    if (source.saveFormat() != saver->saveFormat() || dynamic_cast<PasteboardImageProvider*>(&source)) {
        saver->m_exif_data = std::move(source.m_exif_data);
        own = std::move(saver);
        provider = own.get();
    }
    const base::IntSize capped = imageio::cappedSaveSize({editor.getImageWidth(), editor.getImageHeight()},
                                                         static_cast<ImageSizeType>(sizeCode));
    provider->setSaveSize({capped.width, capped.height});
    Completion completion;
    provider->setSavingDelegate(&completion);
    PathTarget target(out);
    const bool saved = provider->save(editor, target) && !completion.error;
    provider->setSavingDelegate(nullptr);
    if (!saved)
        why = "cannot save " + out.string() + ": " + completion.error.value_or("?");
    return saved;
}

std::optional<std::vector<std::uint8_t>> ProbeHost::loadBundleFile(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        return std::nullopt;
    return base::readFile(resources::bundleDirectory() / name, kBundleFileLimit);
}

ProbeSession::ProbeSession()
{
    // A refusal is the one line a command writes; the engine's own log
    // lines would only bury it.
    base::setLogSink([](base::LogLevel, std::string_view) {});
    m_context = platform::GLContext::create(m_why);
    if (!m_context) {
        m_why = "no OpenGL ES 2.0 context: " + m_why;
        return;
    }
    m_binding = std::make_unique<ProbeBinding>(*m_context);
    GLLock::instance().setContext(m_binding.get());
    app::installPlatformImageDecoder();
    char pattern[] = "/tmp/brelvo-probe-XXXXXX";
    if (!mkdtemp(pattern)) {
        m_why = "no temporary folder";
        return;
    }
    m_scratch = pattern;
    m_store = std::make_unique<UndoDataManager>(m_scratch);
    if (!m_store->setActiveSession(1, SessionActivation::KCreate)) {
        m_why = "no undo data store";
        return;
    }
    m_host = std::make_unique<ProbeHost>(*m_store);
    const GLLock::Scope gl;
    setGLESVersion(2);
    g_program_manager.loadShaders();
    m_editor = PhotoEditorImpl::sharedInstance();
    m_editor->setUserInterface(m_host.get());
    m_editor->m_display = &m_display;
    // The editor's own framebuffer: tile copies and read-backs go through it.
    m_editor->createGLResources();
}

ProbeSession::~ProbeSession()
{
    if (m_editor) {
        const GLLock::Scope gl;
        m_source.reset();
        PhotoEditorImpl::destroyInstance();
    }
    m_host.reset();
    m_store.reset();
    if (m_binding)
        GLLock::instance().setContext(nullptr);
    std::error_code ignored;
    if (!m_scratch.empty())
        std::filesystem::remove_all(m_scratch, ignored);
}

ImageProvider* ProbeSession::open(const std::filesystem::path& file)
{
    {
        const GLLock::Scope gl;
        m_source.reset();
    }
    // A relative name lies in the working folder: the provider is given the
    // whole path, so that a RAW file's companion JPEG is looked for beside it.
    std::error_code error;
    std::filesystem::path whole = std::filesystem::absolute(file, error);
    if (error)
        whole = file;
    std::unique_ptr<ImageProvider> source = ImageProvider::loadImageWithFile(whole, m_host.get());
    if (!source) {
        m_why = "no provider opens " + file.string();
        return nullptr;
    }
    const GLLock::Scope gl;
    if (source->splitImage() != 0) {
        m_why = "cannot open " + file.string() + ": " + source->errorString();
        return nullptr;
    }
    m_editor->onNewImageLoaded(&source->m_imsplit);
    source->m_imsplit.clearIds();
    m_source = std::move(source);
    return m_source.get();
}

}  // namespace probe
