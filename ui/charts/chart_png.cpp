#include "ui/charts/chart_png.h"

#include <QApplication>
#include <QChartView>
#include <QImage>
#include <QString>

#include <clocale>
#include <cstdio>
#include <memory>

#include "ui/charts/chart_style.h"
#include "ui/charts/clipboard_pictures.h"
#include "ui/charts/result_chart.h"

namespace modal::ui {

namespace {

QtMessageHandler g_nextHandler = nullptr;

// Without XDG_RUNTIME_DIR (a cron job, a service) Qt says on stderr that it
// uses a folder of its own; nothing is wrong with the picture, so a command
// that draws one keeps quiet about it. Every other message passes on.
void QuietAboutTheRuntimeFolder(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (g_nextHandler != nullptr) {
        g_nextHandler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }
}

// A QApplication on the offscreen platform, whatever QT_QPA_PLATFORM says:
// drawing a file needs no display. Qt sets the C locale from the environment
// when it starts; the caller's locale is put back when the application goes.
class OffscreenApplication {
public:
    OffscreenApplication() : m_savedLocale(std::setlocale(LC_ALL, nullptr))
    {
        g_nextHandler = qInstallMessageHandler(QuietAboutTheRuntimeFolder);
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    ~OffscreenApplication()
    {
        m_app.reset();
        qInstallMessageHandler(g_nextHandler);
        std::setlocale(LC_ALL, m_savedLocale.c_str());
    }

private:
    std::string m_savedLocale;
    char m_name[16] = "modal-synth-cli";
    char m_option[10] = "-platform";
    char m_platform[10] = "offscreen";
    char* m_argv[4] = {m_name, m_option, m_platform, nullptr};
    int m_argc = 3;
    std::unique_ptr<QApplication> m_app;
};

} // namespace

std::string WithApplication(const std::function<std::string()>& draw)
{
    std::unique_ptr<OffscreenApplication> app;
    if (QApplication::instance() == nullptr) {
        app = std::make_unique<OffscreenApplication>();
    }
    return draw();
}

std::string RenderChartPng(const std::vector<SweepRunResult>& runs, int width, int height)
{
    return WithApplication([&] {
        QImage picture;
        {
            auto* chart = new ResultChart;
            for (const SweepRunResult& run : runs) {
                chart->RunTaken(run);
            }
            chart->FitAxes();
            std::unique_ptr<QChartView> view(MakeChartView(chart, LineSmoothing::Off));
            view->resize(width, height);
            picture = WidgetPicture(*view);
        }
        return PngBytes(picture).toStdString();
    });
}

} // namespace modal::ui
