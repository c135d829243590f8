/*
 * Holds the fixed word and phrase lists the demo catalog draws on for category names, book titles,
 * author and character names, chapter titles and chapter text. Each list is a constant array in an
 * unnamed namespace. Each public accessor hands one out as a WordList, without building anything
 * at call time. Title words are kept per category, so a book's title can fit its genre, while the
 * other lists are shared by every category.
 */
#include "demo/DemoWords.h"

namespace novel::demo {
namespace {

// Seven category names. Their order is the row order of kTitleHeads and kTitleTails below.
constexpr std::string_view kSortNames[] = {"玄幻魔法", "武侠仙侠", "都市小说", "历史军事",
                                           "网游小说", "科幻小说", "其他小说"};

// Row i holds twelve title openings for the category kSortNames[i]. For example, row 3 ("大唐",
// "三国", …) goes with "历史军事" and row 5 ("星海", "机甲", …) with "科幻小说".
constexpr std::array<std::array<std::string_view, 12>, kSortCount> kTitleHeads = {{
    {"太古", "星辰", "万界", "混沌", "九霄", "神魔", "苍穹", "龙血", "天命", "玄黄", "灵霄", "永恒"},
    {"青锋", "问剑", "长生", "逍遥", "听雪", "寒山", "御风", "仙门", "剑影", "紫府", "孤舟", "落霞"},
    {"都市", "重生", "极品", "职场", "校园", "风华", "繁城", "逆袭", "盛夏", "锦绣", "名门", "天价"},
    {"大唐", "三国", "烽火", "铁血", "北宋", "长城", "汉家", "金戈", "乱世", "锦衣", "边关", "大明"},
    {"网游", "全职", "虚拟", "星际", "荣耀", "无限", "超神", "巅峰", "幻想", "暗影", "终极", "电竞"},
    {"星海", "机甲", "时空", "末日", "银河", "量子", "深空", "未来", "异星", "光年", "群星", "废土"},
    {"山村", "灵异", "茶馆", "古镇", "夜雨", "旧梦", "江南", "花间", "故园", "书院", "渔港", "长街"},
}};

// Twelve title endings per category, in the same row order as kTitleHeads.
constexpr std::array<std::array<std::string_view, 12>, kSortCount> kTitleTails = {{
    {"神帝", "战尊", "剑主", "圣王", "魔君", "至尊", "天书", "神途", "霸体", "龙皇", "道祖", "星主"},
    {"仙途", "剑歌", "侠客", "道心", "江湖", "仙缘", "剑仙", "游记", "行舟", "刀客", "修真", "问道"},
    {"神医", "人生", "少年", "高手", "赘婿", "岁月", "商途", "狂少", "年华", "医仙", "王者", "传奇"},
    {"风云", "将军", "山河", "谋士", "霸业", "王朝", "烽烟", "兵锋", "权臣", "天下", "铁骑", "春秋"},
    {"法师", "猎手", "纪元", "联盟", "战神", "刺客", "领主", "玩家", "副本", "骑士", "召唤", "之王"},
    {"远征", "舰队", "纪事", "文明", "觉醒", "方舟", "迷航", "边境", "档案", "降临", "计划", "守望"},
    {"奇谈", "笔记", "往事", "诡录", "闲话", "物语", "旧事", "怪谈", "人家", "杂记", "手札", "夜话"},
}};

// Twelve author-name openings here and ten endings in kAuthorTails.
constexpr std::string_view kAuthorHeads[] = {"南山", "北岛", "东篱", "西窗", "青灯", "白鹿",
                                             "孤城", "落叶", "清风", "明月", "听雨", "烟雨"};
constexpr std::string_view kAuthorTails[] = {"居士", "散人", "老猫", "书生", "过客",
                                             "先生", "小楼", "道人", "醉客", "渔夫"};
// Fifteen one-character surnames and twelve one-character given names in kGivenNames.
constexpr std::string_view kSurnames[] = {"林", "萧", "叶", "秦", "苏", "陆", "顾", "沈",
                                          "楚", "韩", "江", "唐", "宁", "周", "白"};
constexpr std::string_view kGivenNames[] = {"远", "辰", "枫", "羽", "尘", "凡",
                                            "风", "川", "默", "寒", "逸", "舟"};
// Twelve chapter-title verbs here and twelve places in kChapterPlaces.
constexpr std::string_view kChapterVerbs[] = {"初入", "夜探", "风起", "归来", "惊变", "对峙",
                                              "破局", "试炼", "重逢", "暗流", "远行", "突破"};
constexpr std::string_view kChapterPlaces[] = {"山门", "古城", "秘境", "长街", "雪原", "江心",
                                               "旧宅", "战场", "荒野", "渡口", "书阁", "集市"};
// Time phrases and scene phrases (kScenes), eight of each, for chapter text.
constexpr std::string_view kTimes[] = {"天色微明时",   "夜深人静之际",    "午后的日光斜斜照进来",
                                       "一阵冷风吹过", "不知过了多久",    "第二天清晨",
                                       "雨声渐渐停了", "远处传来几声钟响"};
constexpr std::string_view kScenes[] = {
    "街边的灯笼一盏盏亮了起来", "山间的雾气慢慢散开", "院子里的老槐树沙沙作响", "城门外排着长长的队伍",
    "客栈里人声鼎沸",           "江面上飘着几只小船", "屋檐下的雨水滴答作响",   "远处的群山连绵不绝"};
// Ten action phrases and six feelings (kFeelings), written with no subject in front.
constexpr std::string_view kActions[] = {
    "缓缓睁开了眼睛", "把手中的书卷合上", "沿着小路向前走去", "停下脚步，回头望了一眼", "深吸了一口气",
    "轻轻推开了木门", "在桌边坐了下来",   "抬头看向天边的云", "默默记下了这条路",       "将信纸折好收进怀里"};
constexpr std::string_view kFeelings[] = {"心中一动",   "微微皱眉",     "不由得笑了",
                                          "沉默了片刻", "心里有些发紧", "暗暗松了口气"};
// Eight lines of speech and eight speakers, with five ways of saying in kSaids.
constexpr std::string_view kQuotes[] = {"这件事没有那么简单", "明天一早就出发",      "你来得正是时候",
                                        "路还长，不必着急",   "我记得这个地方",      "先填饱肚子再说",
                                        "有人在等我们",       "答应过的事，总要做到"};
constexpr std::string_view kSpeakers[] = {"苏晴",   "老掌柜", "白衣少女", "独眼老者",
                                          "小师妹", "陈管事", "黑袍人",   "柳先生"};
constexpr std::string_view kSaids[] = {"低声说道", "笑着说", "淡淡地说", "压低了声音", "认真地说"};
// Four closing sentences, each already ending in "。".
constexpr std::string_view kClosings[] = {"这一夜，注定不会平静。", "故事，才刚刚开始。",
                                          "真正的考验还在后面。", "一切都和昨天不一样了。"};

}  // namespace

WordList SortNames() { return kSortNames; }
// The index is cast and used unchecked, so callers must pass a category index in [0, kSortCount).
WordList TitleHeads(int sortIndex) { return kTitleHeads[static_cast<std::size_t>(sortIndex)]; }
WordList TitleTails(int sortIndex) { return kTitleTails[static_cast<std::size_t>(sortIndex)]; }
WordList AuthorHeads() { return kAuthorHeads; }
WordList AuthorTails() { return kAuthorTails; }
WordList Surnames() { return kSurnames; }
WordList GivenNames() { return kGivenNames; }
WordList ChapterVerbs() { return kChapterVerbs; }
WordList ChapterPlaces() { return kChapterPlaces; }
WordList Times() { return kTimes; }
WordList Scenes() { return kScenes; }
WordList Actions() { return kActions; }
WordList Feelings() { return kFeelings; }
WordList Quotes() { return kQuotes; }
WordList Speakers() { return kSpeakers; }
WordList Saids() { return kSaids; }
WordList Closings() { return kClosings; }

}  // namespace novel::demo
