/*
 * Starts and stops outside WebDAV servers for the tests. ChildProcess spawns a program with its
 * output discarded and reaps it; WaitForListener polls a loopback port until something accepts.
 * ApacheDav and RcloneDav each make a temporary folder, pick a free loopback port, start their
 * server through ChildProcess and then wait up to ten seconds for it to listen. ApacheDav first
 * writes its own password file and httpd.conf. Any failed step leaves started_ false, and for
 * ApacheDav also puts a reason in problem.
 */
#include "DavServers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "LoopbackServer.h"

extern char** environ;

namespace novel::test {
namespace {

// Opens a fresh socket for each try and closes it whatever the outcome; a successful connect means
// some process is listening on that loopback port.
bool Connects(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Each name becomes a LoadModule line for NAME_module from mod_NAME.so: the event MPM to run at
// all, the authn/authz/auth_basic modules for the Basic guard, and dav with dav_fs to serve the
// folder.
const char* kApacheModules[] = {"mpm_event",  "authn_core", "authn_file", "authz_core",
                                "authz_user", "auth_basic", "dav",        "dav_fs"};

}  // namespace

// argv points into the caller's strings, which live until posix_spawnp returns.
bool ChildProcess::Start(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The servers' own chatter stays out of the test's output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp looks argv[0] up in PATH and returns an error number rather than setting errno;
    // on failure pid_ keeps its old value.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return false;
    pid_ = pid;
    return true;
}

// Blocks until the child ends; returns -1 when nothing was started or the child died from a
// signal. Clearing pid_ makes a later Stop do nothing.
int ChildProcess::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// SIGTERM, then waitpid so no zombie is left behind; the destructor relies on this.
void ChildProcess::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

// Retries every 20 ms, so a 10000 ms bound gives about 500 connection attempts.
bool WaitForListener(int port, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (Connects(port)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// TLS is on exactly when a certificate path is given; the key is used only then.
ApacheDav::ApacheDav(std::string user, std::string password, std::string certificate, std::string key)
    : tls_(!certificate.empty()) {
    if (!folder_.Made()) {
        problem = "no temporary folder";
        return;
    }
    const std::string root = folder_.path;
    std::filesystem::create_directories(root + "/dav");
    std::filesystem::create_directories(root + "/lock");
    std::filesystem::create_directories(root + "/run");
    ChildProcess htpasswd;
    // -bc creates the users file anew with one user, the password taken from the command line.
    if (!htpasswd.Start({"htpasswd", "-bc", root + "/users", user, password}) || htpasswd.Wait() != 0) {
        problem = "htpasswd failed";
        return;
    }
    // Apache refuses to serve as root: its children run as nobody, who must
    // be able to write the served folder and the lock database.
    const bool root_user = ::geteuid() == 0;
    if (root_user) {
        ::chmod(root.c_str(), 0755);
        ::chmod((root + "/users").c_str(), 0644);
        // When there is no "nobody" account, the folders keep their owner.
        if (const passwd* nobody = ::getpwnam("nobody")) {
            for (const char* sub : {"/dav", "/lock"})
                if (::chown((root + sub).c_str(), nobody->pw_uid, nobody->pw_gid) != 0) problem = "chown";
        }
    }
    port_ = FreeLoopbackPort();
    std::ofstream conf(root + "/httpd.conf");
    conf << "ServerRoot \"" << root << "\"\n"
         << "ServerName 127.0.0.1\n"
         << "Listen 127.0.0.1:" << port_ << "\n"
         << "PidFile \"" << root << "/run/httpd.pid\"\n"
         << "DefaultRuntimeDir \"" << root << "/run\"\n"
         << "ErrorLog \"" << root << "/error.log\"\n"
         << "LogLevel warn\n"
         << "CustomLog \"" << root << "/access.log\" \"%m %U %>s\"\n";
    for (const char* module : kApacheModules)
        conf << "LoadModule " << module << "_module /usr/lib/apache2/modules/mod_" << module << ".so\n";
    if (root_user) conf << "User nobody\nGroup nogroup\n";
    if (tls_)
        conf << "LoadModule socache_shmcb_module /usr/lib/apache2/modules/mod_socache_shmcb.so\n"
             << "LoadModule ssl_module /usr/lib/apache2/modules/mod_ssl.so\n"
             << "SSLEngine on\nSSLCertificateFile \"" << certificate << "\"\n"
             << "SSLCertificateKeyFile \"" << key << "\"\n";
    conf << "StartServers 1\nServerLimit 2\nThreadsPerChild 8\nMaxRequestWorkers 16\n"
         // A file changed within the last second has a weak ETag by default,
         // which If-Match never matches; its digest is a strong one.
         << "FileETag Digest\n"
         << "DavLockDB \"" << root << "/lock/DavLock\"\n"
         << "DocumentRoot \"" << root << "/dav\"\n"
         << "<Directory \"" << root << "/dav\">\n"
         << "  Dav On\n  AuthType Basic\n  AuthName sync\n"
         << "  AuthUserFile \"" << root << "/users\"\n"
         << "  Require valid-user\n</Directory>\n";
    conf.close();
    // -DFOREGROUND keeps Apache from detaching, so the spawned pid is the server itself and Stop
    // or Kill reaches it.
    if (!process_.Start({"/usr/sbin/apache2", "-f", root + "/httpd.conf", "-DFOREGROUND"})) {
        problem = "apache2 cannot run";
        return;
    }
    // Apache can fail after spawning, for example on a bad configuration; only a listening port
    // counts as started.
    started_ = WaitForListener(port_, 10000);
    if (!started_) problem = "apache2 did not listen; see " + root + "/error.log";
}

// Reads the access log afresh on each call; a missing log gives no lines.
std::vector<std::string> ApacheDav::Requests() const {
    std::vector<std::string> lines;
    std::ifstream log(folder_.path + "/access.log");
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

// There is no problem string here: a missing folder, a failed spawn or no listener within ten
// seconds all just leave started_ false.
RcloneDav::RcloneDav(const std::string& user, const std::string& password) {
    if (!folder_.Made()) return;
    port_ = FreeLoopbackPort();
    const std::string served = folder_.path + "/dav";
    std::filesystem::create_directories(served);
    started_ =
        process_.Start({"rclone", "serve", "webdav", served, "--addr", "127.0.0.1:" + std::to_string(port_),
                        "--user", user, "--pass", password, "--config", folder_.path + "/rclone.conf"}) &&
        WaitForListener(port_, 10000);
}

}  // namespace novel::test
