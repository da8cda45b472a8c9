#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace linguaset {
class Localizer;
}

// One onboarding page: its title, its description and the name of its vector animation.
class OnBoardingItemModel
{
public:
    OnBoardingItemModel(QString title, QString description, QString filename);

    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    const QString &description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    const QString &filename() const { return m_filename; }
    void setFilename(const QString &filename) { m_filename = filename; }

    // Whether the application's images hold one named after filename.
    bool hasImage() const;

    // Equal titles, equal descriptions and the same image (both without one, or both the image of
    // one name); the file name itself is not compared.
    friend bool operator==(const OnBoardingItemModel &a, const OnBoardingItemModel &b);

    // The four pages, in order, with the texts of the localizer's language now.
    static QList<OnBoardingItemModel> pages(const linguaset::Localizer &localizer);

    // A page's identifier: the decimal position of the first model equal to it, "0" for none.
    static QString identifier(const QList<OnBoardingItemModel> &pages, const OnBoardingItemModel *model);
    // The position an identifier names: a decimal integer inside the list; none otherwise.
    static std::optional<int> position(const QList<OnBoardingItemModel> &pages, const QString &identifier);

private:
    QString m_title;
    QString m_description;
    QString m_filename;
};
