#!/usr/bin/env python3
"""Writes runtime/core/Texts.h: the program's own texts as GBK byte literals.

Edit the table below (UTF-8) and run this script; the header is committed.
"""
import pathlib

TEXTS = [
    # Main window
    ("kProgramCaption", "澜舟小说阅读器 2013 Bate版"),
    ("kCaptionHome", "首页"),
    ("kCaptionFantasy", "玄幻魔法"),
    ("kCaptionWuxia", "武侠仙侠"),
    ("kCaptionUrban", "都市小说"),
    ("kCaptionHistory", "历史军事"),
    ("kCaptionGame", "网游小说"),
    ("kCaptionScifi", "科幻小说"),
    ("kCaptionOther", "其他小说"),
    ("kCaptionComplete", "全本小说"),
    ("kSearchTitle", "小说搜索"),
    ("kSearchButton", "搜索"),
    ("kBookshelfLink", ">我的书库"),
    ("kSourceLinkPrefix", ">书源："),
    ("kSourceNotSaved", "书源已切换，但未能写入 settings.ini"),
    ("kSearchHint", "请输入搜索内容(请输入小说关键字，勿输入全名)"),
    ("kStatusChecking", "正在检查版本…"),
    ("kFooterNotice", "澜舟小说阅读器 · 仅供学习交流"),
    ("kMenuRead", "点击阅读"),
    ("kMenuAddToShelf", "加入书库"),
    ("kMenuContinue", "继续阅读"),
    ("kMenuDownload", "下载全书"),
    ("kMenuExportEpub", "导出 EPUB"),
    ("kMenuExportTxt", "导出 TXT"),
    ("kMenuCheckUpdates", "检查书库更新"),
    ("kColumnNumber", "序号"),
    ("kColumnName", "文章名称"),
    ("kColumnLatest", "最新章节"),
    ("kColumnAuthor", "作者"),
    ("kColumnWords", "字数"),
    ("kColumnUpdated", "更新时间"),
    ("kColumnStatus", "状态"),
    ("kAdPlaceholder1", "广告位A1招租"),
    ("kAdPlaceholder2", "广告位A2招租"),
    ("kAdPlaceholder3", "广告位A3招租"),
    # Search
    ("kEmptyKeyword", "       请输入搜索内容！！！       "),
    ("kSearchTooSoon", "       对不起，两次搜索的间隔时间不得少于 30 秒！！！       "),
    ("kUnreadableFiller", "无法读取，请直接双击阅读"),
    ("kReadLinkWord", "点击阅读"),
    # Chapter page links
    ("kBackToContents", "返回目录"),
    ("kPreviousPage", "上一页"),
    ("kNextPage", "下一页"),
    # Bookshelf
    ("kAddedToShelfTail", "  已加入我的书库！！！       "),
    ("kShelfWriteFailed", "     无法写入我的书库，书没有加入！！！       "),
    # Notice
    ("kNoticeVersionKey", "最新版本:"),
    ("kNoticeMessageKey", "提示信息:"),
    ("kNoticeImageAd1Key", "图片广告位A1:"),
    ("kNoticeImageAd2Key", "图片广告位A2:"),
    ("kNoticeImageAd3Key", "图片广告位A3:"),
    ("kNoticeTextAdKey", "文字广告位:"),
    ("kUpToDate", "已是最新版本"),
    ("kLatestVersionPrefix", "最新版本："),
    ("kLatestVersionSuffix", " 请到作者Qzone下载"),
    # Why a page could not be fetched
    ("kFetchBadAddress", "网站地址无效"),
    ("kFetchCannotResolve", "无法解析网站地址"),
    ("kFetchRefused", "网站拒绝连接"),
    ("kFetchTimedOut", "连接超时"),
    ("kFetchDeadlineExceeded", "网站响应太慢，已放弃"),
    ("kFetchTlsFailed", "安全连接失败"),
    ("kFetchBodyTooLarge", "页面太大"),
    ("kFetchHeadersTooLarge", "网站返回的头部太大"),
    ("kFetchTooManyRedirects", "重定向太多"),
    ("kFetchUnfollowable", "网站没有给出可读的页面"),
    ("kFetchCancelled", "已取消"),
    ("kFetchCutShort", "页面无法完整读取"),
    ("kFetchFailed", "网络错误"),
    ("kFetchHttpErrorPrefix", "网站返回错误 "),
    # Where a failed fetch is reported
    ("kListFailedPrefix", "列表读取失败："),
    ("kOpenBookFailedPrefix", "打开书籍失败："),
    ("kPageNotWritten", "无法写入页面"),
    ("kSearchNothingFound", "没有找到相关的小说"),
    # Searching the kept books' text (the bookshelf's search box)
    ("kShelfSearchHint", "搜索书库中各书的正文（输入要找的字句后回车）"),
    ("kTextNothingFound", "书库中保存的章节里没有找到这段文字"),
    ("kColumnBook", "书名"),
    ("kColumnChapter", "章节"),
    ("kColumnSnippet", "摘录"),
    ("kIndexingPrefix", "正在为书库的正文建立索引："),
    ("kIndexingOf", " / "),
    ("kIndexingSuffix", " 章"),
    ("kChapterFailed", "章节载入失败"),
    ("kRetry", "重试"),
    # Skin failure texts
    ("kInvalidWindowHandle", "无效的窗口句柄"),
    ("kWindowAlreadyCreated", "窗口类已创建"),
    ("kContainerNotCreated", "容器未创建"),
    ("kContainerDestroyed", "容器已销毁"),
    ("kControlRectInvalid", "控件矩形无效"),
    ("kNotFourPictures", "图片数据个数不是四个"),
    ("kImageButtonAlreadyCreated", "图形按钮类已创建"),
    ("kButtonAlreadyCreated", "按钮类已创建"),
    ("kLabelAlreadyCreated", "标签类已创建"),
    # Font names
    ("kFontYahei", "微软雅黑"),
    ("kFontSong", "宋体"),
    ("kFontNewSong", "新宋体"),
    ("kFontXingkai", "华文行楷"),
    # Exports
    ("kExportAuthorPrefix", "作者："),
    ("kExportContents", "目录"),
    ("kExportMissingPrefix", "【本章缺失"),
    ("kExportMissingReasonSeparator", "："),
    ("kExportMissingSuffix", "】"),
    ("kExportUntitledPrefix", "第"),
    ("kExportUntitledSuffix", "章"),
    ("kExportUntitledBook", "未命名"),
    ("kExportDiskFull", "磁盘空间不足，文件没有导出。"),
    ("kExportNoPermission", "没有权限写入这个文件夹，文件没有导出。"),
    ("kExportNoFolder", "要保存到的文件夹不存在，文件没有导出。"),
    ("kExportWriteFailed", "无法写入导出的文件，文件没有导出："),
    ("kExportTargetSymlink", "要保存的文件名是一个符号链接，导出不会跟随它写入，文件没有导出；请直接选择链接指向的文件。"),
    ("kExportTargetNotFile", "要保存的文件名不是普通文件（可能是管道、设备或文件夹），文件没有导出。"),
    ("kExportCancelled", "导出已取消，文件没有导出。"),
    ("kExportNoChapters", "这本书的目录里没有章节，没有可导出的内容。"),
    ("kExportDonePrefix", "已导出 "),
    ("kExportDoneSuffix", " 章。"),
    ("kExportMissingHeadPrefix", "缺失 "),
    ("kExportMissingHeadSuffix", " 章（已在书中标出）："),
    ("kExportUnmappablePrefix", "有 "),
    ("kExportUnmappableSuffix", " 个字符 GBK 无法表示，已写作“?”。"),
    # The program folder
    # Reading through the chapter store
    ("kStoreUnusable", "章节缓存文件无法使用，已保持原样未作改动。阅读照常进行，但章节和阅读位置不会保存。"),
    ("kStoreDiskFull", "磁盘已满，章节缓存无法使用。阅读照常进行，但章节和阅读位置不会保存。"),
    ("kStoreWriteFailed", "章节缓存无法写入（磁盘已满或没有写入权限），阅读照常进行，但不再保存章节。"),
    ("kHostPausedPrefix", "站点拒绝或多次未响应，已暂停提前下载后面的章节："),
    ("kSitePausedLeftPrefix", " 暂停中，还剩 "),
    ("kSitePausedLeftSuffix", " 秒"),
    ("kRefetchLink", "刷新本章"),
    # A kept book opened without its site; the demo library on another port
    ("kKeptContentsPrefix", "网站暂时无法访问，阅读已保存的目录和章节："),
    ("kNewChapterMark", " 〔新〕"),
    # The contents page with the store on: the reader's place, the filter and the order
    ("kContentsFilterHint", "筛选：标题中的字"),
    ("kContentsCurrentLink", "当前章节"),
    ("kContentsReverseLink", "倒序"),
    ("kContentsForwardLink", "正序"),
    ("kContentsNoMatch", "没有标题含这些字的章节"),
    ("kContentsNewBadge", "新"),
    ("kContentsHereBadge", "读到这里"),
    ("kDemoPortTakenPrefix", "演示书库的端口 "),
    ("kDemoPortTakenMiddle", " 已被其他程序占用，本次改用端口 "),
    ("kDemoPortTakenSuffix", "。书库和章节缓存中的书照常可用。"),
    # The reader window's settings, themes, page turns and progress line
    ("kReadingSettingsLink", ">阅读设置"),
    ("kSettingsTitle", "阅读设置"),
    ("kSettingsFont", "字体"),
    ("kSettingsSize", "字号"),
    ("kSettingsLineHeight", "行距"),
    ("kSettingsParagraphs", "段距"),
    ("kSettingsWidth", "版心宽度"),
    ("kSettingsMargins", "页边距"),
    ("kSettingsTheme", "主题"),
    ("kSettingsFullScreen", "全屏阅读（F11，Esc 退出）"),
    ("kSettingsClickToTurn", "点击页面上部或下部翻页"),
    ("kSettingsPageDefault", "页面默认"),
    ("kSettingsClose", "关闭"),
    ("kSettingsLinesSuffix", " 行"),
    ("kSettingsCharactersSuffix", " 字"),
    ("kSettingsNotSaved", "阅读设置未能写入 settings.ini"),
    ("kSettingsScript", "简繁转换"),
    ("kScriptOff", "关"),
    ("kScriptTraditional", "转为繁体"),
    ("kScriptTaiwan", "转为台湾正体"),
    ("kScriptHongKong", "转为香港繁体"),
    ("kScriptSimplified", "转为简体"),
    ("kThemeClassic", "经典"),
    ("kThemeDaylight", "白昼"),
    ("kThemeEyeCare", "护眼"),
    ("kThemeParchment", "羊皮纸"),
    ("kThemeNight", "夜间"),
    ("kLastChapterNotice", "已是最后一章"),
    ("kFirstChapterNotice", "已是第一章"),
    ("kProgressChapterPrefix", "第 "),
    ("kProgressOf", " / "),
    ("kProgressChapterSuffix", " 章 · 本章 "),
    ("kProgressBookPrefix", "% · 全书 "),
    ("kSourcesNotRead", "以下书源未能使用（书源文件有误或所选书源不存在），程序改用其余的书源，所选书源无法使用时改用内置书源："),
    # Whole books: downloads, exports and the bookshelf's check for updates
    ("kBookWorkStoreOff", "章节缓存已关闭（store=off），无法下载或导出整本书，也无法检查书库更新。请在 settings.ini 中去掉 store=off 后重新启动程序。"),
    ("kBookWorkStoreUnusable", "章节缓存文件无法使用，无法下载或导出整本书，也无法检查书库更新。"),
    ("kBookWorkAlreadyRunning", "这本书正在下载或导出，请等它结束。"),
    ("kShelfCheckRunning", "正在检查书库更新，请等它结束。"),
    ("kBookWorkTooMany", "最多同时进行 3 项下载、导出或检查，请等其中一项结束后再试。"),
    ("kJobDownload", "下载"),
    ("kJobExport", "导出"),
    ("kJobContents", "正在读取目录…"),
    ("kJobSeparator", " · "),
    ("kJobRate", " 章/秒"),
    ("kJobLeft", "剩余 "),
    ("kJobWriting", "正在写入文件 "),
    ("kJobChecking", "正在检查书库更新："),
    ("kJobCheckingSuffix", " 本书"),
    ("kJobCancel", ">取消"),
    ("kBookOpen", "《"),
    ("kBookClose", "》"),
    ("kDownloadDone", "下载完成："),
    ("kDownloadIncomplete", "下载结束，有章节未能下载："),
    ("kDownloadCancelled", "下载已取消，已保存的章节保留，再次下载只取缺少的章节："),
    ("kDownloadStoreFailed", "下载已停止，章节缓存无法写入（磁盘已满或没有写入权限）："),
    ("kDownloadNoContents", "下载失败，无法读取这本书的目录："),
    ("kDownloadStoreUnopened", "下载失败，无法打开章节缓存文件，没有下载任何章节："),
    ("kDownloadStoredPrefix", "本次保存 "),
    ("kDownloadStoredSuffix", " 章"),
    ("kDownloadBeforePrefix", "，之前已有 "),
    ("kDownloadAllPrefix", "，全书 "),
    ("kDownloadFailedHeadPrefix", "以下 "),
    ("kDownloadFailedHeadSuffix", " 章未能下载（再次下载会重试）："),
    ("kDownloadMoreFailedPrefix", "……另有 "),
    ("kChapterNumberPrefix", "第 "),
    ("kChapterNumberSuffix", " 章 "),
    ("kReasonStandIn", "网站给出的是占位页，没有保存"),
    ("kReasonHostPaused", "站点拒绝请求或多次未响应，已暂停"),
    ("kReasonStoreWrite", "无法写入章节缓存"),
    ("kExportEpubFilter", "EPUB 电子书 (*.epub)"),
    ("kExportTxtFilter", "文本文件 UTF-8 (*.txt)"),
    ("kExportTxtGbkFilter", "文本文件 GBK (*.txt)"),
    ("kExportSavedTo", "文件："),
    ("kExportNoContentsPrefix", "无法导出，这本书的目录既读取不到，缓存中也没有："),
    ("kShelfCheckEmpty", "我的书库里还没有书，没有可检查的更新。"),
    ("kShelfCheckDonePrefix", "书库更新检查完毕：共 "),
    ("kShelfCheckDoneMiddle", " 本书，发现新章节 "),
    ("kShelfCheckNone", "书库更新检查完毕，没有发现新章节。"),
    ("kShelfCheckFailedHead", "以下书籍未能检查："),
    ("kShelfCheckCancelled", "书库更新检查已取消。"),
    ("kNewChaptersPrefix", " 〔新"),
    ("kNewChaptersSuffix", "章〕"),
    # Tidying the bookshelf; jobs waiting their turn
    ("kMenuRemoveFromShelf", "移出书库"),
    ("kAlreadyOnShelfTail", "  已在书库中，没有再次加入。"),
    ("kRemoveFromShelfPrefix", "要把"),
    ("kRemoveFromShelfSuffix", "移出书库吗？"),
    ("kRemoveFromShelfChaptersNote", "已保存的章节可以保留，以后再加入书库时不必重新下载；也可以一并删除。"),
    ("kRemoveKeepChapters", "移出书库"),
    ("kRemoveDeleteChapters", "移出并删除已保存的章节"),
    ("kRemoveCancel", "取消"),
    ("kShelfRemoveFailed", "无法写入我的书库，书没有移出。"),
    ("kChaptersDeletedSuffix", "已移出书库，已保存的章节已删除。"),
    ("kChaptersNotDeleted", "书已移出书库，但已保存的章节未能删除："),
    ("kJobQueued", "排队中"),
    ("kEllipsis", "…"),
    ("kDownloadCancelledBeforeContents", "下载已取消，目录尚未读取，本次没有保存章节。"),
    ("kHtmlFolderNotMade", "无法创建页面文件夹，书籍和章节都无法打开。请用 --folder 选择一个可以写入的程序文件夹。"),
]


def literal(text: str) -> str:
    data = text.encode("gbk")
    out = []
    for b in data:
        if 0x20 <= b < 0x7F and chr(b) not in '"\\?':
            out.append(chr(b))
        else:
            out.append("\\x%02X" % b)
    # A hex escape swallows following hex digits: split the literal there.
    s = ""
    prev_hex = False
    for piece in out:
        if prev_hex and not piece.startswith("\\") and piece in "0123456789abcdefABCDEF":
            s += '" "'
        s += piece
        prev_hex = piece.startswith("\\x")
    return '"' + s + '"'


def main() -> None:
    lines = [
        "#pragma once",
        "",
        "// The program's own texts, GBK-encoded. Generated by scripts/gen-texts.py",
        "// from the UTF-8 table in that script; edit the table, not this file.",
        "",
        "#include <string_view>",
        "",
        "namespace novel::texts {",
        "",
        "// One text a line, however long, so that each stays findable by its name.",
        "// clang-format off",
    ]
    for name, text in TEXTS:
        lines.append(f"// {text}")
        lines.append(f"inline constexpr std::string_view {name} = {literal(text)};")
    lines += ["// clang-format on", "", "}  // namespace novel::texts", ""]
    target = pathlib.Path(__file__).resolve().parent.parent / "runtime" / "core" / "Texts.h"
    target.write_text("\n".join(lines), encoding="utf-8")


if __name__ == "__main__":
    main()
