/*
 * Builds the onboarding pages from localized texts and converts between a page and its position
 * written as decimal digits. Equality ties the parts together: identifier looks a page up with
 * indexOf, which relies on operator==, so pages that compare equal share the identifier of the
 * first one. Going back, position accepts only text that names an index inside the given list.
 */
#include "ui/models/OnBoardingItemModel.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/assets/ResourceBundle.h"

#include <QFile>

OnBoardingItemModel::OnBoardingItemModel(QString title, QString description, QString filename)
    : m_title(std::move(title)), m_description(std::move(description)), m_filename(std::move(filename))
{
}

bool OnBoardingItemModel::hasImage() const
{
    return !m_filename.isEmpty() && QFile::exists(ResourceBundle::main().imagePath(m_filename));
}

bool operator==(const OnBoardingItemModel &a, const OnBoardingItemModel &b)
{
    if (a.m_title != b.m_title || a.m_description != b.m_description)
        return false;
    const bool aImage = a.hasImage();
    const bool bImage = b.hasImage();
    // With an image missing on either side, the pages are equal only if both lack one, so two
    // different names without images still compare equal.
    if (!aImage || !bImage)
        return aImage == bImage;
    return a.m_filename == b.m_filename;
}

QList<OnBoardingItemModel> OnBoardingItemModel::pages(const linguaset::Localizer &localizer)
{
    using K = LocalizationKey;
    return {
        {localizer.text(K::onBoardingTitle1), localizer.text(K::onBoardingDescription1),
         QStringLiteral("sra_data")},
        {localizer.text(K::onBoardingTitle2), localizer.text(K::onBoardingDescription2),
         QStringLiteral("traffic_data")},
        {localizer.text(K::onBoardingTitle3), localizer.text(K::onBoardingDescription3),
         QStringLiteral("wifi_data")},
        {localizer.text(K::onBoardingTitle4), localizer.text(K::onBoardingDescription4),
         QStringLiteral("edge_data")},
    };
}

QString OnBoardingItemModel::identifier(const QList<OnBoardingItemModel> &pages,
                                        const OnBoardingItemModel *model)
{
    // A null model and a model not in the list both end as "0", the same text the first page gets.
    const qsizetype at = model ? pages.indexOf(*model) : -1;
    return QString::number(at < 0 ? 0 : at);
}

std::optional<int> OnBoardingItemModel::position(const QList<OnBoardingItemModel> &pages,
                                                 const QString &identifier)
{
    if (identifier.isEmpty())
        return std::nullopt;
    // toInt would accept a sign or leading spaces, so "-1" and " 1" are turned away here; index
    // therefore cannot be negative below.
    for (const QChar c : identifier) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int index = identifier.toInt(&ok);
    // toInt reports overflow through ok. With four pages "3" gives 3, while "4" gives none.
    if (!ok || index >= pages.size())
        return std::nullopt;
    return index;
}
