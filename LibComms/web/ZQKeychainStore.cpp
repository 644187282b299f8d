#include "LibComms/web/ZQKeychainStore.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

#include <QEventLoop>
#include <qt5keychain/keychain.h>

namespace ZQTarvel {

int ZQErrC_SecretStore = error_register_code("ZQErrC_SecretStore", "The desktop's secret store could not be used.");

namespace {

// Runs a keychain job to its end; the jobs report through the event loop.
void run_job(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&]() {
        done = true;
        loop.quit();
    });
    job.start();
    if (!done)
        loop.exec();
}

} // namespace

ZQKeychainStore::ZQKeychainStore(const std::string& service) : m_service(service) {}

std::ostream& ZQKeychainStore::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQKeychainStore", stream, indent);
    d.add("m_service", m_service);
    ZQSecretStore::dump(d.section("Base Class"), indent + 1);
    return stream;
}

int ZQKeychainStore::read_secret(const std::string& key, std::string& value)
{
    value.clear();
    QKeychain::ReadPasswordJob job(QString::fromStdString(m_service));
    job.setKey(QString::fromStdString(key));
    run_job(job);
    if (job.error() == QKeychain::EntryNotFound)
        return ZQErrC_ok;
    if (job.error() != QKeychain::NoError)
        return error_report_user(ZQErrC_SecretStore, ZQ_HERE, "Could not read %s from the desktop's secret store: %s",
                                 key.c_str(), job.errorString().toUtf8().constData());
    value = job.textData().toStdString();
    return ZQErrC_ok;
}

int ZQKeychainStore::write_secret(const std::string& key, const std::string& value)
{
    if (value.empty()) {
        QKeychain::DeletePasswordJob job(QString::fromStdString(m_service));
        job.setKey(QString::fromStdString(key));
        run_job(job);
        if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
            return error_report_user(ZQErrC_SecretStore, ZQ_HERE,
                                     "Could not remove %s from the desktop's secret store: %s", key.c_str(),
                                     job.errorString().toUtf8().constData());
        return ZQErrC_ok;
    }
    QKeychain::WritePasswordJob job(QString::fromStdString(m_service));
    job.setKey(QString::fromStdString(key));
    job.setTextData(QString::fromStdString(value));
    run_job(job);
    if (job.error() != QKeychain::NoError)
        return error_report_user(ZQErrC_SecretStore, ZQ_HERE, "Could not keep %s in the desktop's secret store: %s",
                                 key.c_str(), job.errorString().toUtf8().constData());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
